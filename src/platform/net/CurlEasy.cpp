/*
 * Hooks libcurl's progress callback so that a transfer aborts once sys::endRequested reports a
 * request to end the program.
 */
#include "platform/net/CurlEasy.h"

#include "platform/sys/TerminationRequests.h"

namespace net {
namespace {

int abortWhenEndRequested(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK.
    return sys::endRequested() ? 1 : 0;
}

} // namespace

void endWhenProgramEnds(CURL *handle)
{
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenEndRequested);
}

} // namespace net
