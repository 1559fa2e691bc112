// A small client of the identity service, version 2.0: authenticates with a
// tenant, a user name and a password over HTTP (libcurl) and keeps the
// answer's service catalogue (json-c) as a list of endpoint records.
//
// Only http and https URLs are requested, redirects are not followed (an
// answer that asks for one fails the request), the exchange is bounded in
// time (kKeystoneConnectSeconds, kKeystoneTotalSeconds) and in size
// (kKeystoneMaxResponse), and the request body, which holds the password, is
// never written anywhere but to the server.
#ifndef VTLX_KEYSTONE_H
#define VTLX_KEYSTONE_H

#include <cstddef>
#include <curl/curl.h>
#include <json-c/json.h>

constexpr long kKeystoneConnectSeconds = 10;
constexpr long kKeystoneTotalSeconds = 30;
constexpr size_t kKeystoneMaxResponse = 1u << 20;

enum keystone_error {
  KSERR_SUCCESS = 0,
  KSERR_INIT_FAILED = 1,
  KSERR_INVARG = 2,
  KSERR_ALLOC_FAILED = 3,
  KSERR_URL_FAILED = 4,
  KSERR_AUTH_REJECTED = 5,
  KSERR_NOTFOUND = 6,
  KSERR_PARSE = 7,
};

// One catalogue service: its endpoints as JSON text, its type and its name.
struct KEYSTONE_ENDPOINT_OBJ {
  char endpointData[1024];
  char endpointType[64];
  char endpointName[64];
  KEYSTONE_ENDPOINT_OBJ* next;
};

typedef void (*keystone_curl_error_callback)(const char* function, CURLcode code);
typedef void (*keystone_json_error_callback)(const char* function, enum json_tokener_error error);
typedef void (*keystone_error_callback)(const char* operation, enum keystone_error error);
typedef void* (*keystone_allocator)(void* ptr, size_t size);

struct keystone_context_private_t {
  CURL* curl;
  unsigned int debug;
  struct json_tokener* json_tokeniser;
  struct json_object* token_object;
  struct json_object* services;  // points into response
  unsigned int verify_cert_trusted;
  unsigned int verify_cert_hostname;
  char* auth_payload;
  char* auth_token;
  KEYSTONE_ENDPOINT_OBJ* pEndpointData;
  struct json_object* response;  // the last parsed answer, released with the context
  size_t received;               // bytes of the answer under way
};

struct keystone_context_t {
  keystone_curl_error_callback curl_error;
  keystone_json_error_callback json_error;
  keystone_error_callback keystone_error;
  keystone_allocator allocator;
  keystone_context_private_t pvt;
};

enum keystone_error keystone_global_init();
void keystone_global_cleanup();
enum keystone_error keystone_start(keystone_context_t* context);
void keystone_end(keystone_context_t* context);
enum keystone_error keystone_set_proxy(keystone_context_t* context, const char* url);
enum keystone_error keystone_set_debug(keystone_context_t* context, unsigned int enable);
enum keystone_error keystone_authenticate(keystone_context_t* context, const char* url, const char* tenant_name,
                                          const char* username, const char* password);
const char* keystone_get_auth_token(keystone_context_t* context);

// Puts a new record at the front of the list; 0, or -1 (list unchanged)
// when memory runs out. Texts are cut to fit their arrays.
int AddEndpointObjData(KEYSTONE_ENDPOINT_OBJ** list, const char* data, const char* type, const char* name);
// Appends one line "Debug:"<text>"" to "log.txt" in the working directory.
int LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
