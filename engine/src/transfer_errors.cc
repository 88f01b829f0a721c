/*
 * Maps the three kinds of transfer failure (libcurl results, HTTP statuses, errno values) onto the
 * engine's QV_ERR_* codes with plain switches and one range test. Nothing is kept between calls.
 */
#include "transfer_errors.h"

#include <cerrno>

#include "qv_veltro_sdk.h"

namespace veltro_engine {

// CURLE_OK gives 0 and every code not listed falls to QV_ERR_CONNECT_FAILED. UrlJob's IsRetryable
// retries that code, QV_ERR_CONNECTION_RESET and QV_ERR_CONNECT_TIMEOUT, so most unlisted libcurl
// failures are retried rather than failing the task at once.
int ErrorForCurlResult(CURLcode result) {
  switch (result) {
    case CURLE_OK:
      return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return QV_ERR_UNSUPPORTED_PROTOCOL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return QV_ERR_HOST_NOT_FOUND;
    case CURLE_OPERATION_TIMEDOUT:
      return QV_ERR_CONNECT_TIMEOUT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
      return QV_ERR_TLS_FAILED;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return QV_ERR_CONNECTION_RESET;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
      return QV_ERR_RESOURCE_NOT_FOUND;
    default:
      return QV_ERR_CONNECT_FAILED;
  }
}

int ErrorForHttpStatus(long status) {
  // A client error means the server will not hand out this resource; a
  // server error is a failure on the way, like a broken connection.
  if (status >= 400 && status < 500) return QV_ERR_RESOURCE_NOT_FOUND;
  // Everything else lands here too: 5xx, and any status below 400 that a caller passes.
  return QV_ERR_CONNECT_FAILED;
}

int ErrorForFileErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QV_ERR_DISK_FULL;
    case EFBIG:
      return QV_ERR_FILE_TOO_LARGE;
    case ENOENT:
    case ENOTDIR:
      return QV_ERR_PATH_NOT_FOUND;
    // Any other errno, a permission error for one, is reported as QV_ERR_FILE_NOT_FOUND.
    default:
      return QV_ERR_FILE_NOT_FOUND;
  }
}

}  // namespace veltro_engine
