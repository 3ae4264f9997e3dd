// SPDX-License-Identifier: GPL-3.0-or-later
// Working names with the process id in them, and sweeping those of processes that are gone.
#include "apps/varnok64k-capture/outputs/leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "apps/varnok64k-capture/outputs/output_names.h"

namespace capture {

namespace {

namespace fs = std::filesystem;

// Builds temporary names that carry this process's id, and deletes entries left under such names
// by processes that no longer run. sweep_leftovers collects the folders the settings write to, and
// sweep goes through each, asking owner_of for the id in a name and gone whether its process has
// ended. temporary_pattern and owner_of must agree on the form of the name, or leftovers would not
// be recognised.
constexpr std::string_view kPrefix = ".varnok64k-";

// The process id in a working name, or 0 when the name is none of ours.
pid_t owner_of(const std::string& name) {
  if (name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  // In ".varnok64k-123-Ab12Cd" this is the dash after 123; exactly six characters must follow it.
  const std::size_t dash = name.find('-', kPrefix.size());
  // mkstemp and mkdtemp put six letters and digits after the last dash.
  if (dash == std::string::npos || name.size() != dash + 7 || dash == kPrefix.size()) return 0;
  long long pid = 0;
  for (std::size_t i = kPrefix.size(); i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 1 << 30) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  for (std::size_t i = dash + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  return static_cast<pid_t>(pid);
}

// No process has that id: another user's process, which cannot be signalled, still runs.
bool gone(pid_t pid) { return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

void sweep(const fs::path& folder, std::vector<std::string>& said) {
  std::error_code ec;
  // The error code overloads don't throw, so a folder that is missing or can't be read just ends
  // the loop.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t pid = owner_of(name);
    // Names of another form give 0, which gone turns down, as it does this process's own id.
    if (!gone(pid)) continue;
    // Looks at the entry itself, not at a link's target, so symbolic links are passed over. An
    // error on one entry is cleared by the next increment, and the sweep goes on.
    const fs::file_status status = it->symlink_status(ec);
    if (ec || (!fs::is_directory(status) && !fs::is_regular_file(status))) continue;
    std::error_code removed;
    fs::remove_all(it->path(), removed);
    // Only a removal that succeeded is reported; a failed one is passed over silently.
    if (!removed)
      said.push_back("removed " + it->path().string() + ", left by process " + std::to_string(pid) +
                     " (a run that was killed)");
  }
}

fs::path folder_of(const std::string& path) {
  const fs::path p = fs::path(path).lexically_normal();
  // A trailing slash leaves no file name, so the parent is taken twice: "a/b/" gives "a/b", then
  // "a". A bare "b" has an empty parent and becomes ".".
  const fs::path parent = p.has_filename() ? p.parent_path() : p.parent_path().parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

std::string temporary_pattern(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The name stays in the target's own folder, so a later rename does not cross file systems:
  // "out/x.png" gives "out/.varnok64k-123-XXXXXX" for process 123.
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + std::string(kPrefix) +
         std::to_string(getpid()) + "-XXXXXX";
}

std::vector<std::string> sweep_leftovers(const Settings& settings) {
  // A set, so that a folder shared by several outputs is swept once.
  std::set<fs::path> folders;
  for (const std::string* file : {&settings.trace_path, &settings.contact_sheet_path})
    if (!file->empty() && *file != "-") folders.insert(folder_of(*file));
  for (const std::string* dir : {&settings.dump_dir, &settings.png_dir}) {
    if (dir->empty()) continue;
    // The parent is swept as well as the folder itself, which is added only when it already
    // exists.
    folders.insert(folder_of(*dir));
    std::error_code ec;
    if (fs::is_directory(*dir, ec)) folders.insert(fs::path(*dir).lexically_normal());
  }
  if (settings.video) {
    if (!is_stream(settings.video->path)) {
      folders.insert(folder_of(settings.video->path));
    } else {
      const char* tmp = std::getenv("TMPDIR");
      // A streamed video has no folder of its own, so the temporary folder is swept; an empty
      // TMPDIR counts as unset.
      folders.insert(tmp && *tmp ? tmp : "/tmp");
    }
  }
  std::vector<std::string> said;
  for (const fs::path& folder : folders) sweep(folder, said);
  return said;
}

}  // namespace capture
