/* The engine header is plain C: its layout checks compile as C11 too. */
#include "qv_veltro_sdk.h"

int veltro_engine_header_compiles_as_c(void) { return (int)sizeof(TAG_TORRENT_INFO); }
