// Checks that keep a torrent's files inside the folder it is saved to.
//
// A torrent names its files itself, so every name is hostile until checked:
// CheckTorrentNames reads the raw info dictionary (before libtorrent turns
// its names into paths) and refuses "..", ".", separators, NUL, control and
// bidirectional-override characters in any path element, file name or
// symlink target, and more files than a limit; CheckSaveFolderLinks looks at
// what is already on disk below the save folder and refuses a torrent whose
// directories lead out of it through a symbolic link, or whose file is one.
// Pure functions over their arguments and the file system; any thread.
#pragma once

#include <libtorrent/fwd.hpp>

#include <string>
#include <string_view>

namespace veltro_engine {

// True when `element` may be one component of a path below the save folder:
// not empty, not "." or "..", no '/', no byte below 0x20 or 0x7f, and none of
// the bidirectional controls U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069.
bool IsSafePathElement(std::string_view element);

// QV_OK, or QV_ERR_TORRENT_INVALID when a name of the info dictionary `info`
// is unsafe or the torrent holds more than `fileLimit` files.
int CheckTorrentNames(const libtorrent::bdecode_node& info, int fileLimit);

// QV_OK, or QV_ERR_TORRENT_INVALID when a file of `torrent` would be written
// through a symbolic link: a directory on its way that resolves outside
// `saveFolder`, or the file itself.  Paths not yet on disk pass.
int CheckSaveFolderLinks(const libtorrent::torrent_info& torrent, const std::string& saveFolder);

}  // namespace veltro_engine
