// Picture and sound files that no library names: the search across every
// library of the folder (several libraries may share a picture or sound
// folder), the records a found file can be linked to, and the link itself.
#pragma once

#include "store/Libraries.h"
#include "store/Status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gv {

enum class UnlinkedKind { Pictures, Sounds };

// What a found file can be linked to: a song's sound clips, or one of the
// three kinds of pictures.
enum class LinkKind { Sound, Cover, DatePicture, InfoPicture };

inline constexpr const char* kUnlinkedFailureSuffix =
    " please make sure ALL databases have been updated!";
inline constexpr const char* kUnlinkedFailureTitle = "Operation aborted!";
inline constexpr int kMaxUnlinkedFolders = 12;

struct UnlinkedFile {
    std::string name;   // the bare file name
    std::string folder; // the folder it lies in, as the library names it ('/' at the end)
};

// A folder the search could not read, and why (missing, no permission).
struct UnreadableFolder {
    std::string folder; // as the library names it
    std::string reason;
};

struct UnlinkedResult {
    // A failure names the library it happened in; `files` then keeps what
    // was listed before it.
    Status status;
    std::vector<UnlinkedFile> files;          // sorted by name, case ignored
    int examined = 0;                         // files looked at
    int folders = 0;                          // distinct folders searched
    std::vector<UnreadableFolder> unreadable; // of those, the ones that could not be read
};

// Progress over the files examined; a stop request ends the search with
// what it has listed. Every member may be empty.
struct UnlinkedHost {
    std::function<void(int value, int max)> progress;
    std::function<bool()> stopRequested;
};

// Every file in the picture (or sound) folders of `libraries` whose name no
// row of any of them holds (Covers, DatePic and InfoPic pictures, or
// Sounds), names compared without regard to case. A library whose folder is
// Null uses the Pictures/ (Sounds/) folder beside its file, as it does
// everywhere else. Each distinct folder is read once; a missing or
// unreadable folder contributes nothing and is named in the result's
// `unreadable`; a link pointing out of
// the listed folders, or a name that could not be stored as a bare file
// name, is passed over.
UnlinkedResult FindUnlinkedFiles(const std::vector<LibraryEntry>& libraries, UnlinkedKind kind,
                                 const UnlinkedHost& host = {});

// One record a file can be linked to: the text shown, its key, and the
// text the new row's title is made from (recording title, concert details).
struct LinkTarget {
    std::string text;
    int64_t id = 0;
    std::string base;
};

// The records of a library a file of that kind can be linked to, in the
// order they are listed (songs and info items by title, recordings by
// title and volume, concerts by date).
Result<std::vector<LinkTarget>> ListLinkTargets(const std::string& libraryFile, LinkKind kind);

// Appends a row naming `file` (a bare name found in `folder`) to the
// record `target` of the library: the record's next number, and for covers
// and concert pictures the title "<base> #<n>". Refused when the name is
// not bare, or the file is not in that library's own picture or sound
// folder.
Status LinkUnlinkedFile(const std::string& libraryFile, const std::string& programDir,
                        LinkKind kind, const LinkTarget& target, const UnlinkedFile& file);

} // namespace gv
