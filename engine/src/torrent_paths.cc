#include "torrent_paths.h"

#include <sys/stat.h>

#include <libtorrent/bdecode.hpp>
#include <libtorrent/torrent_info.hpp>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "qv_veltro_sdk.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

// UTF-8 forms of the bidirectional controls that can make a name read
// differently from what it is.
constexpr std::string_view kBidiControls[] = {
    "\xD8\x9C",                                      // U+061C
    "\xE2\x80\x8E", "\xE2\x80\x8F",                  // U+200E, U+200F
    "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",  // U+202A..
    "\xE2\x80\xAD", "\xE2\x80\xAE",                  // ..U+202E
    "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8",  // U+2066..
    "\xE2\x81\xA9",                                  // ..U+2069
};

std::string_view View(lt::string_view text) { return std::string_view(text.data(), text.size()); }

bool HasControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // C1 controls U+0080..U+009F are C2 80..C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  for (const std::string_view control : kBidiControls) {
    if (text.find(control) != std::string_view::npos) return true;
  }
  return false;
}

// Every string of a path list is a safe element; empty elements, which
// libtorrent skips, are allowed.
bool IsSafePathList(const lt::bdecode_node& list) {
  if (list.type() != lt::bdecode_node::list_t) return false;
  for (int i = 0; i < list.list_size(); ++i) {
    const lt::bdecode_node element = list.list_at(i);
    if (element.type() != lt::bdecode_node::string_t) return false;
    const std::string_view text = View(element.string_value());
    if (!text.empty() && !IsSafePathElement(text)) return false;
  }
  return true;
}

// The optional path lists of one file entry of a v1 "files" list.
bool IsSafeFileEntry(const lt::bdecode_node& entry) {
  if (entry.type() != lt::bdecode_node::dict_t) return false;
  for (const char* key : {"path", "path.utf-8", "symlink path"}) {
    const lt::bdecode_node list = entry.dict_find(key);
    if (list && !IsSafePathList(list)) return false;
  }
  return true;
}

// Walks a v2 "file tree": every key is a path element, except the empty key
// that marks a file.  Counts the files into `*files`, stopping past `limit`.
bool IsSafeFileTree(const lt::bdecode_node& tree, int limit, int* files) {
  if (tree.type() != lt::bdecode_node::dict_t) return false;
  for (int i = 0; i < tree.dict_size(); ++i) {
    const auto item = tree.dict_at(i);
    const std::string_view key = View(item.first);
    if (key.empty()) {
      if (++*files > limit) return false;
      const lt::bdecode_node symlink = item.second.dict_find("symlink path");
      if (symlink && !IsSafePathList(symlink)) return false;
      continue;
    }
    if (!IsSafePathElement(key)) return false;
    if (!IsSafeFileTree(item.second, limit, files)) return false;
  }
  return true;
}

bool IsInside(const std::string& path, const std::string& root) {
  if (root == "/") return path.size() > 1 && path[0] == '/';
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

bool IsSafePathElement(std::string_view element) {
  if (element.empty() || element == "." || element == "..") return false;
  if (element.find('/') != std::string_view::npos) return false;
  return !HasControlCharacter(element);
}

int CheckTorrentNames(const lt::bdecode_node& info, int fileLimit) {
  if (info.type() != lt::bdecode_node::dict_t) return QV_ERR_TORRENT_INVALID;
  for (const char* key : {"name", "name.utf-8"}) {
    const lt::bdecode_node name = info.dict_find(key);
    if (!name) continue;
    if (name.type() != lt::bdecode_node::string_t || !IsSafePathElement(View(name.string_value()))) {
      return QV_ERR_TORRENT_INVALID;
    }
  }
  int v1Files = 1;
  const lt::bdecode_node files = info.dict_find("files");
  if (files) {
    if (files.type() != lt::bdecode_node::list_t) return QV_ERR_TORRENT_INVALID;
    v1Files = files.list_size();
    if (v1Files > fileLimit) return QV_ERR_TORRENT_INVALID;
    for (int i = 0; i < v1Files; ++i) {
      if (!IsSafeFileEntry(files.list_at(i))) return QV_ERR_TORRENT_INVALID;
    }
  } else {
    const lt::bdecode_node symlink = info.dict_find("symlink path");
    if (symlink && !IsSafePathList(symlink)) return QV_ERR_TORRENT_INVALID;
  }
  const lt::bdecode_node tree = info.dict_find("file tree");
  int v2Files = 0;
  if (tree && !IsSafeFileTree(tree, fileLimit, &v2Files)) return QV_ERR_TORRENT_INVALID;
  return v1Files <= fileLimit ? QV_OK : QV_ERR_TORRENT_INVALID;
}

int CheckSaveFolderLinks(const lt::torrent_info& torrent, const std::string& saveFolder) {
  const std::string root = RealPath(saveFolder.empty() ? "." : saveFolder);
  // A save folder that does not exist yet holds nothing to follow.
  if (root.empty()) return QV_OK;
  const lt::file_storage& files = torrent.files();
  // Folders already looked at: true when on disk (and safe), false when not.
  std::unordered_map<std::string, bool> folders;
  for (const lt::file_index_t file : files.file_range()) {
    if (files.pad_file_at(file)) continue;
    const std::string relative = files.file_path(file);
    if (relative.empty() || relative[0] == '/') return QV_ERR_TORRENT_INVALID;
    std::string path = root == "/" ? std::string() : root;
    for (size_t begin = 0;;) {
      const size_t slash = relative.find('/', begin);
      const bool last = slash == std::string::npos;
      const std::string element = relative.substr(begin, last ? std::string::npos : slash - begin);
      if (element == "..") return QV_ERR_TORRENT_INVALID;
      path += "/" + element;
      begin = slash + 1;
      if (!last) {
        const auto known = folders.find(path);
        if (known != folders.end()) {
          if (!known->second) break;
          continue;
        }
      }
      struct stat status;
      const bool exists = ::lstat(path.c_str(), &status) == 0;
      if (last) {
        if (exists && S_ISLNK(status.st_mode)) return QV_ERR_TORRENT_INVALID;
        break;
      }
      folders.emplace(path, exists);
      if (!exists) break;  // nothing below it is on disk either
      if (S_ISLNK(status.st_mode) && !IsInside(RealPath(path), root)) return QV_ERR_TORRENT_INVALID;
    }
  }
  return QV_OK;
}

}  // namespace veltro_engine
