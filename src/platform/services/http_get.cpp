/*
 * Runs one blocking transfer on a fresh curl handle and sorts the result into a whole body or a
 * one-line error. The receive callback appends to the answer's body as data arrives and stops the
 * transfer at the size limit.
 */
#include "platform/services/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace lintas {
namespace {

struct Received {
    std::string* body;
    std::size_t maxBytes;
    bool tooLong = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Received*>(user);
    std::size_t bytes = size * count;
    // Tested before appending, so the body never passes the limit: with 10 allowed and 8 held, a
    // chunk of 2 fits and one of 3 ends the transfer.
    if (r->body->size() + bytes > r->maxBytes) {
        r->tooLong = true;
        return 0;  // ends the transfer
    }
    r->body->append(data, bytes);
    return bytes;
}

struct CurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

HttpAnswer httpGet(const std::string& url, const HttpOptions& options) {
    static std::once_flag initialised;
    // Global initialisation must happen once before any handle is made, even when the first calls
    // come from several threads.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpAnswer a;
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) {
        a.error = "the web client could not start";
        return a;
    }
    CURL* c = curl.get();
    char message[CURL_ERROR_SIZE] = "";
    Received received{&a.body, options.maxBytes};
    long timeoutMs = static_cast<long>(options.timeoutSeconds * 1000);
    // Curl reads a timeout of 0 as no limit, so 0.0004 s, cut to 0 ms, becomes 1 ms.
    if (timeoutMs < 1) timeoutMs = 1;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // never from the web to a file
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, so any thread may call
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Lintas/" LINTAS_VERSION);

    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
    // Tested first, since curl itself would report only a failed write.
    if (received.tooLong) {
        a.error = "the answer is longer than " + std::to_string(options.maxBytes) + " bytes";
    } else if (rc != CURLE_OK) {
        a.error = *message ? message : curl_easy_strerror(rc);
    } else if (a.status >= 400) {
        a.error = "the server answered " + std::to_string(a.status);
    } else {
        a.ok = true;
        return a;
    }
    // Every failure ends here, dropping a partial body or the server's error page.
    a.body.clear();
    return a;
}

}  // namespace lintas
