// Work files: a file is written under a name of its own beside its target
// and takes the target's name only when it is complete, so that a run cut
// off (killed, a full disk) never leaves a half-written file under the
// target's name, and nothing is ever written through a link planted there.
#pragma once

#include <string>
#include <sys/types.h>

namespace gv {

// Creates a new, empty file beside `target` and returns it open for
// writing (-1 with errno set on failure); its name goes to `name`. The
// name is `target` + ".gvpart-PID-N", or with `hidden` the same with a dot
// before the file name, so that a listing of the folder passes over it.
// Never opens an existing name or follows a link (O_EXCL, O_NOFOLLOW).
int CreateWorkFile(const std::string& target, std::string& name, bool hidden = false,
                   mode_t mode = 0666);

// Gives the complete work file `work` the name `target`, never over an
// existing file or link: false with errno EEXIST when `target` is there,
// and the work file is left as it is on every failure.
bool PublishNewFile(const std::string& work, const std::string& target);

// Writes `text` to a new work file beside `path` and renames it over
// `path`: a link or a file of another name standing at `path` is replaced,
// never written through. False with errno set on failure, and then `path`
// is left as it was.
bool ReplaceFileWith(const std::string& path, const std::string& text);

} // namespace gv
