/* libqv_stat: loaded with the kernel; nothing in this system reports
 * statistics, so it only identifies itself. */
__attribute__((visibility("default"))) const char* qv_stat_version(void) { return "veltro-stat 1"; }
