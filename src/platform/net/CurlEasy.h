#pragma once

#include <curl/curl.h>

#include <memory>

// An owned libcurl easy handle (for the platform's own sources; libcurl is a private
// dependency of the platform layer).
namespace net {

struct EasyCleanup {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, EasyCleanup>;

// Ends the transfer of `handle` with CURLE_ABORTED_BY_CALLBACK once the program has been
// asked to end (sys::endRequested): what it brought is not kept, and the request is seen
// within about a second, also while the peer is silent.
void endWhenProgramEnds(CURL *handle);

} // namespace net
