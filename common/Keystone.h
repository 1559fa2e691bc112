// A small client of the identity service, version 2.0: authenticates with a
// tenant, a user name and a password over HTTP (libcurl) and keeps the
// answer's service catalogue (json-c) as a list of endpoint records.
//
// Only http and https URLs are requested (any other is refused before
// anything is sent), redirects are not followed (an answer that asks for one
// fails the request), the exchange is bounded in time (kKeystoneConnectMs,
// kKeystoneTotalMs) and in size (kKeystoneMaxResponse), and the request body,
// which holds the password, is never written anywhere but to the server.
//
// The time bounds are short and fixed: the agent serves every client on one
// thread, so an identity service that does not answer must cost the others
// no more than one short wait. An identity service answers a token request
// within a fraction of a second; one that has not within the bound is taken
// as unreachable.
#ifndef VTLX_KEYSTONE_H
#define VTLX_KEYSTONE_H

#include <cstddef>
#include <curl/curl.h>
#include <json-c/json.h>

constexpr long kKeystoneConnectMs = 500;
constexpr long kKeystoneTotalMs = 900;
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

// The catalogue services the client can look up, and the catalogue type of
// each (openstack_service_names).
enum openstack_service {
  OS_SERVICE_KEYSTONE = 0,
  OS_SERVICE_NOVA = 1,
  OS_SERVICE_NOVA_EC2 = 2,
  OS_SERVICE_SWIFT = 3,
  OS_SERVICE_SWIFT_S3 = 4,
  OS_SERVICE_CINDER = 5,
  OS_SERVICE_GLANCE = 6,
};
extern const char* const openstack_service_names[7];

// Which of an endpoint's URLs: its key (..._names) and plain name
// (..._friendly_names).
enum openstack_service_endpoint_url_type {
  OS_ENDPOINT_URL_PUBLIC = 0,
  OS_ENDPOINT_URL_PRIVATE = 1,
  OS_ENDPOINT_URL_INTERNAL = 2,
};
extern const char* const openstack_service_endpoint_url_type_names[3];
extern const char* const openstack_service_endpoint_url_type_friendly_names[3];

// The answer of a filter while an array is searched.
enum item_callback_return_t { CONTINUE = 0, STOP = 1 };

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
// The URL of the given type of one service of the last catalogue: with an
// api_version of 0 the service's first endpoint, else its endpoint whose
// "versionId" is that number (or that has none). Null when there is none;
// the text lives as long as the context's last answer.
const char* keystone_get_service_url(keystone_context_t* context, enum openstack_service service,
                                     unsigned int api_version, enum openstack_service_endpoint_url_type url_type);
// Fetches an endpoint list with GET, sending `token` as one further header
// line (such as "X-Auth-Token: <id>"); each endpoint becomes a record of
// pEndpointData with empty type and name. A token with a line break in it is
// refused (KSERR_INVARG).
enum keystone_error keystone_getEndpoints(keystone_context_t* context, const char* url, const char* token);

// Puts a new record at the front of the list; 0, or -1 (list unchanged)
// when memory runs out. Texts are cut to fit their arrays.
int AddEndpointObjData(KEYSTONE_ENDPOINT_OBJ** list, const char* data, const char* type, const char* name);
// Appends one line "Debug:"<text>"" to "log.txt" in the working directory.
// Prints an answer's members with their types on standard output, for
// debugging: objects and arrays are walked in turn.
void json_parse(struct json_object* object);
void json_parse_array(struct json_object* array);
void print_json_value(struct json_object* value);

int LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
