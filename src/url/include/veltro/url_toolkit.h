/*
 * Veltro URL toolkit: plain C functions exported unmangled by the
 * VeltroHelper add-on (and linkable from libveltro_url for native tools).
 *
 * Wide text is wchar_t, 4 bytes, one code point per element.  Records are
 * caller-allocated blocks of fixed layout (little-endian); their text is not
 * NUL-terminated and lengths count characters.  Every function returns a
 * signed 64-bit status, 0 on success; it may be called from any thread and
 * keeps nothing between calls.  No function throws.
 */
#ifndef VELTRO_URL_TOOLKIT_H
#define VELTRO_URL_TOOLKIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELTRO_URL_API __attribute__((visibility("default")))

/* Status codes. */
#define VELTRO_URL_OK 0
#define VELTRO_URL_UNKNOWN_SCHEMA (-1)   /* parse_url_u: parsed, scheme not supported */
#define VELTRO_URL_NOT_PARSED (-1)       /* magnet and ed2k links that do not parse */
#define VELTRO_URL_TOO_LONG (-4)         /* a field or the output buffer is too small */
#define VELTRO_URL_MALFORMED (-9)        /* parse_url_u: the URL does not parse */
#define VELTRO_URL_NULL_POINTER (-11)
#define VELTRO_BASE64_BUFFER_TOO_SMALL (-16)
#define VELTRO_BASE64_INVALID_CHARACTER (-18)

#define VELTRO_URL_PART_CHARS 256
#define VELTRO_URL_PATH_CHARS 2048
#define VELTRO_ED2K_NAME_CHARS 1024
#define VELTRO_INFO_HASH_BYTES 20
#define VELTRO_ED2K_HASH_BYTES 16

/* A URL split into its parts (12344 bytes).  The scheme keeps its "://";
 * user and password are percent-decoded; the path runs from the first "/"
 * after the host up to "#", query included. */
typedef struct url_info {
  uint64_t schema_length;
  wchar_t schema[VELTRO_URL_PART_CHARS];
  uint64_t user_length;
  wchar_t user[VELTRO_URL_PART_CHARS];
  uint64_t password_length;
  wchar_t password[VELTRO_URL_PART_CHARS];
  uint64_t host_length;
  wchar_t host[VELTRO_URL_PART_CHARS];
  uint64_t port;
  uint64_t path_length;
  wchar_t path[VELTRO_URL_PATH_CHARS];
  uint32_t code_page; /* as passed to parse_url_u */
  uint32_t reserved;
} url_info;

/* Name, size and file hash of an ed2k link (4120 bytes).  The name is
 * NUL-padded; a name of 1024 characters fills the field without a NUL. */
typedef struct ed2k_url_info {
  double file_size;
  wchar_t file_name[VELTRO_ED2K_NAME_CHARS];
  unsigned char file_hash[VELTRO_ED2K_HASH_BYTES];
} ed2k_url_info;

/* Splits `count` characters of `url` into `out`.  `code_page` reads
 * percent-escaped user information (0: UTF-8).  0 filled; -11 null `url` or
 * `out`; -9 not a URL; -1 the scheme is not one of http, https, ftp, ftps,
 * mms, mmst, rtsp, rtspt, peer; -4 a part is too long for its field (the
 * parts before it are written). */
VELTRO_URL_API int64_t parse_url_u(const wchar_t* url, size_t count, uint32_t code_page,
                                   url_info* out);

/* Rebuilds the URL text of `in` into `out`.  `*capacity` holds the size of
 * `out` in characters on entry and the length written on success (no NUL is
 * written).  0 written; -11 a null pointer; -4 the buffer is too small or a
 * length in `in` exceeds its field. */
VELTRO_URL_API int64_t url_info_to_str_u(wchar_t* out, size_t* capacity, const url_info* in);

/* Sets `*supported` to 1 when the `count` bytes of `schema` (with "://",
 * any case) name a supported download scheme, else to 0.  -11 a null
 * pointer. */
VELTRO_URL_API int64_t is_support_schema(const char* schema, size_t count, uint32_t* supported);

/* The local file name for `count` characters of `url` into `out`, with
 * `*capacity` as for url_info_to_str_u.  `code_page` reads percent-escaped
 * names (0 or 0xFFFFFFFF: UTF-8).  0 written; -11 a null pointer; -4 the
 * buffer is too small (nothing written). */
VELTRO_URL_API int64_t parse_filename_u(wchar_t* out, size_t* capacity, const wchar_t* url,
                                        size_t count, uint32_t code_page);

/* Base64 of `src` into `dst` followed by a NUL.  `*dst_size`: capacity in,
 * text length (without the NUL) out; when too small (or `dst` is null) it
 * receives the size needed and -16 is returned.  -16 also for empty input. */
VELTRO_URL_API int64_t base64_encode(char* dst, uint32_t* dst_size, const unsigned char* src,
                                     uint32_t src_size);

/* Decodes Base64 text (CR LF and LF skipped) into `dst`.  `*dst_size` as
 * above; the size needed counts the padding.  -18 an invalid character or
 * empty input; -16 too small. */
VELTRO_URL_API int64_t base64_decode(unsigned char* dst, uint32_t* dst_size, const char* src,
                                     uint32_t src_size);

/* The 20-byte info hash of a magnet link ("magnet:?xt=urn:btih:" with 40
 * hexadecimal digits or 32 Base32 characters).  0 written; -1 a null link or
 * one that does not parse; -11 a null `info_hash`. */
VELTRO_URL_API int64_t parse_magnet_url_u(const wchar_t* link, size_t count,
                                          unsigned char info_hash[VELTRO_INFO_HASH_BYTES]);

/* Name, size and file hash of an ed2k link.  0 filled; -1 the link does not
 * parse (`out` untouched); -11 a null pointer. */
VELTRO_URL_API int64_t parse_ed2k_url_u(const wchar_t* link, size_t count, ed2k_url_info* out);

#ifdef __cplusplus
}
#endif

#endif /* VELTRO_URL_TOOLKIT_H */
