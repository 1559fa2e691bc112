// The identity-service client. The answer is parsed as it arrives; the
// catalogue's records are built before the token is looked at, so an answer
// without a usable token still leaves them in the context.
#include "Keystone.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

const char* const openstack_service_names[7] = {"identity", "compute", "ec2",  "object-store",
                                                 "s3",       "volume",  "image"};
const char* const openstack_service_endpoint_url_type_names[3] = {"publicURL", "adminURL", "internalURL"};
const char* const openstack_service_endpoint_url_type_friendly_names[3] = {"public", "admin", "internal"};

namespace {

void default_curl_error_callback(const char* function, CURLcode code) {
  assert(function != nullptr);
  fprintf(stderr, "%s failed: libcurl error code %ld: %s\n", function, static_cast<long>(code),
          curl_easy_strerror(code));
}

void default_json_error_callback(const char* function, enum json_tokener_error error) {
  assert(function != nullptr);
  fprintf(stderr, "%s failed: libjson error %ld: %s\n", function, static_cast<long>(error),
          json_tokener_error_desc(error));
}

void default_keystone_error_callback(const char* operation, enum keystone_error error) {
  assert(operation != nullptr);
  fprintf(stderr, "Keystone: %s: error %ld\n", operation, static_cast<long>(error));
}

void* default_allocator(void* ptr, size_t size) {
  if (size == 0) {
    free(ptr);
    return nullptr;
  }
  return realloc(ptr, size);
}

// The text as the contents of a JSON string: quotation marks, reverse
// solidi and control characters escaped.
std::string JsonEscaped(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    switch (*p) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (*p < 0x20) {
          char u[8];
          snprintf(u, sizeof u, "\\u%04x", *p);
          out += u;
        } else {
          out += static_cast<char>(*p);
        }
    }
  }
  return out;
}

bool IsHttpUrl(const char* url) {
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

// Releases what one answer left: the parsed document and its position.
void ResetAnswer(keystone_context_t* c) {
  if (c->pvt.response != nullptr) json_object_put(c->pvt.response);
  c->pvt.response = nullptr;
  c->pvt.services = nullptr;
  c->pvt.received = 0;
}

bool Refuse(keystone_context_t* c, const char* message) {
  c->keystone_error(message, KSERR_PARSE);
  return false;
}

const char* StringMember(json_object* o, const char* key) {
  json_object* v = nullptr;
  if (!json_object_object_get_ex(o, key, &v) || !json_object_is_type(v, json_type_string)) return "";
  return json_object_get_string(v);
}

// Steps 3.1 to 3.7 of the parser over a complete document.
bool TakeAccess(keystone_context_t* c, json_object* doc) {
  if (!json_object_is_type(doc, json_type_object)) return Refuse(c, "response is not an object");
  json_object* access = nullptr;
  if (!json_object_object_get_ex(doc, "access", &access)) return Refuse(c, "response lacks 'access' key");
  if (!json_object_is_type(access, json_type_object)) return Refuse(c, "response.access is not an object");
  json_object* catalog = nullptr;
  if (!json_object_object_get_ex(access, "serviceCatalog", &catalog))
    return Refuse(c, "response.access lacks 'serviceCatalog' key");
  if (!json_object_is_type(catalog, json_type_array)) return Refuse(c, "response.access.serviceCatalog not an array");
  c->pvt.services = catalog;
  const size_t n = json_object_array_length(catalog);
  for (size_t i = 0; i < n; ++i) {
    json_object* service = json_object_array_get_idx(catalog, i);
    json_object* endpoints = nullptr;
    const char* data = "";
    if (json_object_is_type(service, json_type_object) && json_object_object_get_ex(service, "endpoints", &endpoints))
      data = json_object_to_json_string(endpoints);
    const bool isObject = json_object_is_type(service, json_type_object);
    AddEndpointObjData(&c->pvt.pEndpointData, data, isObject ? StringMember(service, "type") : "",
                       isObject ? StringMember(service, "name") : "");
  }
  json_object* token = nullptr;
  if (!json_object_object_get_ex(access, "token", &token)) return Refuse(c, "reponse.access lacks 'token' key");
  if (!json_object_is_type(token, json_type_object)) return Refuse(c, "response.access.token is not an object");
  json_object* id = nullptr;
  if (!json_object_object_get_ex(token, "id", &id)) return Refuse(c, "response.access.token lacks 'id' key");
  if (!json_object_is_type(id, json_type_string)) return Refuse(c, "response.access.token.id is not a string");
  const char* text = json_object_get_string(id);
  char* copy = static_cast<char*>(c->allocator(nullptr, strlen(text) + 1));
  if (copy == nullptr) return false;
  strcpy(copy, text);
  if (c->pvt.auth_token != nullptr) c->allocator(c->pvt.auth_token, 0);
  c->pvt.auth_token = copy;
  return true;
}

// Feeds one piece of an answer to the tokeniser and hands a complete
// document to `take`; 0 refuses the piece and ends the transfer.
size_t Feed(keystone_context_t* c, const char* piece, size_t n, bool (*take)(keystone_context_t*, json_object*)) {
  long code = 0;
  curl_easy_getinfo(c->pvt.curl, CURLINFO_RESPONSE_CODE, &code);
  if (code >= 300 && code < 400) {
    c->keystone_error("the identity service answered with a redirection", KSERR_URL_FAILED);
    return 0;
  }
  c->pvt.received += n;
  if (c->pvt.received > kKeystoneMaxResponse) {
    c->keystone_error("the identity service's answer is too large", KSERR_URL_FAILED);
    return 0;
  }
  if (c->pvt.response != nullptr) return n;  // the document is complete; what follows is ignored
  json_object* doc = json_tokener_parse_ex(c->pvt.json_tokeniser, piece, static_cast<int>(n));
  const enum json_tokener_error err = json_tokener_get_error(c->pvt.json_tokeniser);
  if (doc == nullptr) {
    if (err == json_tokener_continue) return n;
    c->json_error("json_tokener_parse_ex", err);
    c->keystone_error("failed to parse response", KSERR_PARSE);
    return 0;
  }
  c->pvt.response = doc;
  return take(c, doc) ? n : 0;
}

// The write callback of the authentication.
size_t ParseAuthResponse(char* piece, size_t size, size_t count, void* arg) {
  return Feed(static_cast<keystone_context_t*>(arg), piece, size * count, TakeAccess);
}

// An endpoint list: each element becomes a record with empty type and name.
bool TakeEndpoints(keystone_context_t* c, json_object* doc) {
  if (!json_object_is_type(doc, json_type_object)) return Refuse(c, "response is not an object");
  json_object* endpoints = nullptr;
  if (!json_object_object_get_ex(doc, "endpoints", &endpoints)) return Refuse(c, "response lacks 'endpoints' key");
  if (!json_object_is_type(endpoints, json_type_array)) return Refuse(c, "response.endpoints not an array");
  c->pvt.services = endpoints;
  const size_t n = json_object_array_length(endpoints);
  for (size_t i = 0; i < n; ++i)
    AddEndpointObjData(&c->pvt.pEndpointData, json_object_to_json_string(json_object_array_get_idx(endpoints, i)),
                       "", "");
  return true;
}

// The write callback of the endpoint request.
size_t ParseEndpointsResponse(char* piece, size_t size, size_t count, void* arg) {
  printf("process_endpoints_json");
  fflush(stdout);
  return Feed(static_cast<keystone_context_t*>(arg), piece, size * count, TakeEndpoints);
}

// Resets the tokeniser, or creates it, and forgets the last answer.
enum keystone_error FreshTokeniser(keystone_context_t* c) {
  if (c->pvt.json_tokeniser != nullptr) {
    json_tokener_reset(c->pvt.json_tokeniser);
  } else if ((c->pvt.json_tokeniser = json_tokener_new()) == nullptr) {
    c->keystone_error("json_tokener_new failed", KSERR_INIT_FAILED);
    return KSERR_INIT_FAILED;
  }
  ResetAnswer(c);
  return KSERR_SUCCESS;
}

// The start of a request: a fresh tokeniser and an http or https URL.
enum keystone_error StartRequest(keystone_context_t* c, const char* url) {
  if (FreshTokeniser(c) != KSERR_SUCCESS) return KSERR_INIT_FAILED;
  if (!IsHttpUrl(url)) {
    c->keystone_error("the identity service's URL is not an http or https URL", KSERR_INVARG);
    return KSERR_INVARG;
  }
  return KSERR_SUCCESS;
}

// An option the request could not be given: reported, the header list
// released.
enum keystone_error OptionRefused(keystone_context_t* c, CURLcode r, curl_slist* headers) {
  c->curl_error("curl_easy_setopt", r);
  curl_easy_setopt(c->pvt.curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_slist_free_all(headers);
  return KSERR_URL_FAILED;
}

// The options every request shares: the URL (http or https only), no
// redirection followed, bounded time and size.
CURLcode SafeOptions(CURL* curl, const char* url) {
  CURLcode r = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (r == CURLE_OK) r = curl_easy_setopt(curl, option, value);
  };
  set(CURLOPT_URL, url);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_CONNECTTIMEOUT_MS, kKeystoneConnectMs);
  set(CURLOPT_TIMEOUT_MS, kKeystoneTotalMs);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kKeystoneMaxResponse));
  set(CURLOPT_NOSIGNAL, 1L);
  return r;
}

// Performs the prepared request and releases the header list; false (after
// the report) when the transfer failed or was answered with a redirection.
bool Perform(keystone_context_t* c, curl_slist* headers) {
  CURL* curl = c->pvt.curl;
  CURLcode r = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_slist_free_all(headers);
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  if (r == CURLE_OK && code >= 300 && code < 400) r = CURLE_TOO_MANY_REDIRECTS;  // an empty redirection answer
  if (r != CURLE_OK) {
    c->curl_error("curl_easy_perform", r);
    return false;
  }
  return true;
}

// The array helpers of the lookups; each failure is reported.
size_t ArrayLength(keystone_context_t* c, json_object* array) {
  if (!json_object_is_type(array, json_type_array)) {
    c->keystone_error("JSON object is not an array", KSERR_PARSE);
    return 0;
  }
  return json_object_array_length(array);
}

json_object* ArrayItem(keystone_context_t* c, json_object* array, size_t index) {
  const size_t length = ArrayLength(c, array);
  if (!json_object_is_type(array, json_type_array)) return nullptr;
  if (index >= length) {
    c->keystone_error("JSON array index out of bound", KSERR_PARSE);
    return nullptr;
  }
  json_object* item = json_object_array_get_idx(array, index);
  if (item == nullptr) c->keystone_error("failed to index into JSON array", KSERR_PARSE);
  return item;
}

// The first element, from the last to the first, for which the filter
// answers STOP; null when none does.
template <typename Filter>
json_object* json_array_find(keystone_context_t* c, json_object* array, Filter filter) {
  for (size_t i = ArrayLength(c, array); i-- > 0;) {
    json_object* item = json_object_array_get_idx(array, i);
    if (item == nullptr) {
      c->keystone_error("failed to index into JSON array", KSERR_PARSE);
      continue;
    }
    if (filter(item) == STOP) return item;
  }
  return nullptr;
}

}  // namespace

enum keystone_error keystone_global_init() {
  return curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK ? KSERR_SUCCESS : KSERR_INIT_FAILED;
}

void keystone_global_cleanup() { curl_global_cleanup(); }

enum keystone_error keystone_start(keystone_context_t* c) {
  assert(c != nullptr);
  if (c->curl_error == nullptr) c->curl_error = default_curl_error_callback;
  if (c->json_error == nullptr) c->json_error = default_json_error_callback;
  if (c->keystone_error == nullptr) c->keystone_error = default_keystone_error_callback;
  if (c->allocator == nullptr) c->allocator = default_allocator;
  c->pvt.curl = curl_easy_init();
  if (c->pvt.curl == nullptr) {
    c->curl_error("curl_easy_init", CURLE_FAILED_INIT);
    return KSERR_INIT_FAILED;
  }
  return KSERR_SUCCESS;
}

void keystone_end(keystone_context_t* c) {
  assert(c != nullptr);
  if (c->pvt.curl != nullptr) curl_easy_cleanup(c->pvt.curl);
  c->pvt.curl = nullptr;
  if (c->pvt.auth_token != nullptr) c->allocator(c->pvt.auth_token, 0);
  c->pvt.auth_token = nullptr;
  if (c->pvt.auth_payload != nullptr) {
    memset(c->pvt.auth_payload, 0, strlen(c->pvt.auth_payload));  // it holds the password
    c->allocator(c->pvt.auth_payload, 0);
  }
  c->pvt.auth_payload = nullptr;
  ResetAnswer(c);
  if (c->pvt.json_tokeniser != nullptr) json_tokener_free(c->pvt.json_tokeniser);
  c->pvt.json_tokeniser = nullptr;
}

enum keystone_error keystone_set_proxy(keystone_context_t* c, const char* url) {
  assert(c != nullptr && c->pvt.curl != nullptr);
  const CURLcode r = curl_easy_setopt(c->pvt.curl, CURLOPT_PROXY, url != nullptr ? url : "");
  if (r != CURLE_OK) {
    c->curl_error("curl_easy_setopt", r);
    return KSERR_INVARG;
  }
  return KSERR_SUCCESS;
}

enum keystone_error keystone_set_debug(keystone_context_t* c, unsigned int enable) {
  assert(c != nullptr && c->pvt.curl != nullptr);
  c->pvt.debug = enable;
  const CURLcode r = curl_easy_setopt(c->pvt.curl, CURLOPT_VERBOSE, enable != 0 ? 1L : 0L);
  if (r != CURLE_OK) {
    c->curl_error("curl_easy_setopt", r);
    return KSERR_INVARG;
  }
  return KSERR_SUCCESS;
}

enum keystone_error keystone_authenticate(keystone_context_t* c, const char* url, const char* tenant_name,
                                          const char* username, const char* password) {
  assert(c != nullptr && c->pvt.curl != nullptr);
  assert(url != nullptr && tenant_name != nullptr && username != nullptr && password != nullptr);
  const enum keystone_error start = StartRequest(c, url);
  if (start != KSERR_SUCCESS) return start;
  CURL* curl = c->pvt.curl;
  CURLcode r = SafeOptions(curl, url);
  // Every further option; the first failure is reported.
  auto set = [&](CURLoption option, auto value) {
    if (r == CURLE_OK) r = curl_easy_setopt(curl, option, value);
  };
  set(CURLOPT_POST, 1L);
  if (r != CURLE_OK) {
    c->curl_error("curl_easy_setopt", r);
    return KSERR_URL_FAILED;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");
  const std::string body = std::string("{\n\t\"auth\":{\n\t\t\"passwordCredentials\":{\n\t\t\t\"username\":\"") +
                           JsonEscaped(username) + "\",\n\t\t\t\"password\":\"" + JsonEscaped(password) +
                           "\"\n\t\t},\n\t\t\"tenantName\":\"" + JsonEscaped(tenant_name) + "\"\n\t}\n}";
  char* payload = static_cast<char*>(c->allocator(nullptr, body.size() + 1));
  if (payload == nullptr) {
    curl_slist_free_all(headers);
    return KSERR_ALLOC_FAILED;
  }
  memcpy(payload, body.c_str(), body.size() + 1);
  if (c->pvt.auth_payload != nullptr) {
    memset(c->pvt.auth_payload, 0, strlen(c->pvt.auth_payload));
    c->allocator(c->pvt.auth_payload, 0);
  }
  c->pvt.auth_payload = payload;
  headers = curl_slist_append(headers, "Accept: application/json");
  set(CURLOPT_POSTFIELDS, payload);
  set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  set(CURLOPT_HTTPHEADER, headers);
  set(CURLOPT_WRITEFUNCTION, ParseAuthResponse);
  set(CURLOPT_WRITEDATA, static_cast<void*>(c));
  if (r != CURLE_OK) return OptionRefused(c, r, headers);
  if (!Perform(c, headers)) return KSERR_URL_FAILED;
  return c->pvt.auth_token != nullptr ? KSERR_SUCCESS : KSERR_AUTH_REJECTED;
}

enum keystone_error keystone_getEndpoints(keystone_context_t* c, const char* url, const char* token) {
  assert(c != nullptr && c->pvt.curl != nullptr);
  assert(url != nullptr && token != nullptr);
  const enum keystone_error start = StartRequest(c, url);
  if (start != KSERR_SUCCESS) return start;
  if (strpbrk(token, "\r\n") != nullptr) {  // one header line, never more
    c->keystone_error("the token header holds a line break", KSERR_INVARG);
    return KSERR_INVARG;
  }
  CURL* curl = c->pvt.curl;
  CURLcode r = SafeOptions(curl, url);
  auto set = [&](CURLoption option, auto value) {
    if (r == CURLE_OK) r = curl_easy_setopt(curl, option, value);
  };
  set(CURLOPT_HTTPGET, 1L);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Accept: application/json");
  headers = curl_slist_append(headers, token);
  set(CURLOPT_HTTPHEADER, headers);
  set(CURLOPT_WRITEFUNCTION, ParseEndpointsResponse);
  set(CURLOPT_WRITEDATA, static_cast<void*>(c));
  if (r != CURLE_OK) return OptionRefused(c, r, headers);
  return Perform(c, headers) ? KSERR_SUCCESS : KSERR_URL_FAILED;
}

const char* keystone_get_service_url(keystone_context_t* c, enum openstack_service service, unsigned int api_version,
                                     enum openstack_service_endpoint_url_type url_type) {
  assert(c != nullptr);
  const int serviceIndex = static_cast<int>(service);
  const int typeIndex = static_cast<int>(url_type);
  if (c->pvt.services == nullptr || serviceIndex < 0 || serviceIndex > OS_SERVICE_GLANCE || typeIndex < 0 ||
      typeIndex > OS_ENDPOINT_URL_INTERNAL)
    return nullptr;
  const char* const wanted = openstack_service_names[serviceIndex];
  json_object* found = json_array_find(c, c->pvt.services, [&](json_object* item) {
    json_object* type = nullptr;
    if (!json_object_is_type(item, json_type_object)) {
      c->keystone_error("response.access.serviceCatalog[n] is not an object", KSERR_PARSE);
      return CONTINUE;
    }
    if (!json_object_object_get_ex(item, "type", &type)) {
      c->keystone_error("response.access.serviceCatalog[n] lacks a 'type' key", KSERR_PARSE);
      return CONTINUE;
    }
    if (!json_object_is_type(type, json_type_string)) {
      c->keystone_error("response.access.serviceCatalog[n].type is not a string", KSERR_PARSE);
      return CONTINUE;
    }
    return strcmp(json_object_get_string(type), wanted) == 0 ? STOP : CONTINUE;
  });
  if (found == nullptr) return nullptr;
  json_object* endpoints = nullptr;
  if (!json_object_object_get_ex(found, "endpoints", &endpoints)) {
    c->keystone_error("response.access.serviceCatalog[n] lacks an 'endpoints' key", KSERR_PARSE);
    return nullptr;
  }
  json_object* endpoint = nullptr;
  if (api_version == 0) {
    endpoint = ArrayItem(c, endpoints, 0);
    if (endpoint != nullptr && !json_object_is_type(endpoint, json_type_object)) {
      c->keystone_error("response.access.serviceCatalog[n].endpoints[n] is not an object", KSERR_PARSE);
      return nullptr;
    }
  } else {
    endpoint = json_array_find(c, endpoints, [&](json_object* item) {
      json_object* version = nullptr;
      if (!json_object_is_type(item, json_type_object)) {
        c->keystone_error("response.access.serviceCatalog[n].endpoints[n] is not an object", KSERR_PARSE);
        return CONTINUE;
      }
      if (!json_object_object_get_ex(item, "versionId", &version)) return STOP;
      if (!json_object_is_type(version, json_type_string)) {
        c->keystone_error("response.access.serviceCatalog[n].endpoints[n].versionId is not a string", KSERR_PARSE);
        return CONTINUE;
      }
      return strtod(json_object_get_string(version), nullptr) == static_cast<double>(api_version) ? STOP : CONTINUE;
    });
  }
  if (endpoint == nullptr) return nullptr;
  json_object* link = nullptr;
  if (!json_object_object_get_ex(endpoint, openstack_service_endpoint_url_type_names[typeIndex], &link)) {
    c->keystone_error("response.access.serviceCatalog[n].endpoints[n] lacks a URL key of the requested type",
                      KSERR_PARSE);
    return nullptr;
  }
  if (!json_object_is_type(link, json_type_string)) {
    c->keystone_error("response.access.serviceCatalog[n].endpoints[n] URL is not a string", KSERR_PARSE);
    return nullptr;
  }
  return json_object_get_string(link);
}

const char* keystone_get_auth_token(keystone_context_t* c) {
  assert(c != nullptr);
  return c->pvt.auth_token;
}

int AddEndpointObjData(KEYSTONE_ENDPOINT_OBJ** list, const char* data, const char* type, const char* name) {
  auto* r = static_cast<KEYSTONE_ENDPOINT_OBJ*>(calloc(1, sizeof(KEYSTONE_ENDPOINT_OBJ)));
  if (r == nullptr) return -1;
  snprintf(r->endpointData, sizeof r->endpointData, "%s", data);
  snprintf(r->endpointType, sizeof r->endpointType, "%s", type);
  snprintf(r->endpointName, sizeof r->endpointName, "%s", name);
  if (*list == nullptr) LogMessage("AddEndpointObjData * ppData == NULL\n");
  r->next = *list;
  *list = r;
  return 0;
}

int LogMessage(const char* format, ...) {
  char text[512] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const int fd = open("log.txt", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  FILE* f = fd < 0 ? nullptr : fdopen(fd, "a");
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    printf("Cannot open AppLog.txt from LogMessage ");
    return -1;
  }
  fprintf(f, "Debug:\"%s\" \n", text);
  fclose(f);
  return 0;
}

void print_json_value(json_object* value) {
  switch (json_object_get_type(value)) {
    case json_type_boolean:
      printf("json_type_boolean");
      printf("value: %sn", json_object_get_boolean(value) ? "true" : "false");
      break;
    case json_type_double:
      printf("json_type_double");
      printf("          value: %lf\n", json_object_get_double(value));
      break;
    case json_type_int:
      printf("json_type_int");
      printf("          value: %d\n", json_object_get_int(value));
      break;
    case json_type_string:
      printf("json_type_string");
      printf("          value: %s\n", json_object_get_string(value));
      break;
    default:
      break;
  }
}

void json_parse_array(json_object* array) {
  if (!json_object_is_type(array, json_type_array)) return;
  const size_t length = json_object_array_length(array);
  for (size_t i = 0; i < length; ++i) {
    json_object* element = json_object_array_get_idx(array, i);
    const json_type type = json_object_get_type(element);
    if (type == json_type_array) {
      json_parse_array(element);
    } else if (type == json_type_object) {
      json_parse(element);
    } else {
      printf("value[%d]: ", static_cast<int>(i));
      print_json_value(element);
    }
  }
}

void json_parse(json_object* object) {
  printf("type: ");
  if (!json_object_is_type(object, json_type_object)) return;
  json_object_object_foreach(object, key, member) {
    (void)key;
    switch (json_object_get_type(member)) {
      case json_type_object:
        printf("json_type_objectn");
        json_parse(member);
        break;
      case json_type_array:
        printf("type: json_type_array, ");
        json_parse_array(member);
        break;
      default:
        print_json_value(member);
        break;
    }
  }
}
