// SPDX-License-Identifier: GPL-3.0-or-later
// Refusing outputs that name the same file or sit inside another's folder, then opening each.
#include "apps/varnok64k-capture/outputs/outputs.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "apps/varnok64k-capture/encoders/apng.h"
#include "apps/varnok64k-capture/outputs/contact_sheet.h"
#include "apps/varnok64k-capture/outputs/folder_sinks.h"
#include "apps/varnok64k-capture/outputs/trace_sink.h"

namespace capture {

namespace {

namespace fs = std::filesystem;

// Turns each requested output into a record of its option, its path and what that path names now,
// then compares the records in pairs to find outputs that would overwrite each other. The
// comparison uses both the resolved path and the device and inode numbers, since either can reveal
// a clash the other misses. Checking opens nothing and answers with a message; opening is a
// separate step that builds the sinks in a fixed order.
struct Target {
  const char* option;
  std::string path;
  bool folder;
  fs::path resolved;
  std::optional<std::pair<dev_t, ino_t>> file;  // what it names now, if it exists
};

Target target(const char* option, const std::string& path, bool folder) {
  Target t{option, path, folder, {}, std::nullopt};
  struct stat st {};
  if (path == "-") {
    // Standard output sent to a file by the shell has that file's identity, so --trace -
    // redirected into a.png clashes with --contact-sheet a.png.
    if (fstat(STDOUT_FILENO, &st) == 0) t.file.emplace(st.st_dev, st.st_ino);
    return t;
  }
  std::error_code ec;
  // Links are followed in the part that exists and the rest is only normalised, so names not yet
  // created can still be compared.
  t.resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) t.resolved = fs::absolute(path).lexically_normal();
  if (stat(path.c_str(), &st) == 0) t.file.emplace(st.st_dev, st.st_ino);
  return t;
}

bool same_file(const Target& a, const Target& b) {
  // Without the first test two outputs that do not exist yet would match, as two empty optionals
  // compare equal.
  if (a.file && a.file == b.file) return true;  // one file now, by two names
  if ((a.path == "-") != (b.path == "-")) return false;
  return a.path == "-" || a.resolved == b.resolved;
}

// Compares whole path components: /out/a.png is inside /out, but /out2/a.png is not.
bool inside(const fs::path& file, const fs::path& folder) {
  const auto [f, d] = std::mismatch(file.begin(), file.end(), folder.begin(), folder.end());
  return d == folder.end();
}

}  // namespace

std::string check_outputs(const Settings& settings) {
  std::vector<Target> targets;
  if (!settings.trace_path.empty()) targets.push_back(target("--trace", settings.trace_path, false));
  if (settings.video) targets.push_back(target("--video", settings.video->path, false));
  if (!settings.contact_sheet_path.empty()) {
    const std::string& sheet = settings.contact_sheet_path;
    if (sheet != "-" && strcasecmp(fs::path(sheet).extension().c_str(), ".png") != 0)
      return "--contact-sheet: '" + sheet + "' must end in .png";
    targets.push_back(target("--contact-sheet", sheet, false));
  }
  if (!settings.dump_dir.empty()) targets.push_back(target("--dump", settings.dump_dir, true));
  if (!settings.png_dir.empty()) targets.push_back(target("--png", settings.png_dir, true));
  // Files come before folders in the list.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      const Target& a = targets[i];
      const Target& b = targets[j];
      // Two folders may share a place: their files have different extensions.
      if (a.folder && b.folder) continue;
      if (same_file(a, b)) return std::string(a.option) + " and " + b.option + " name the same file";
      // Only b needs the folder test, as a pair with a folder first never gets here. Standard
      // output has no resolved path to compare.
      if (b.folder && a.path != "-" && inside(a.resolved, b.resolved))
        return std::string(a.option) + " names a file inside the " + b.option + " folder";
    }
  }
  return "";
}

// If a later sink's constructor throws, unwinding destroys the vector and with it the sinks
// already opened.
std::vector<std::unique_ptr<Sink>> open_outputs(const Settings& settings) {
  std::vector<std::unique_ptr<Sink>> sinks;
  if (!settings.trace_path.empty()) sinks.push_back(std::make_unique<TraceSink>(settings.trace_path));
  if (!settings.dump_dir.empty()) sinks.push_back(std::make_unique<DumpSink>(settings.dump_dir));
  if (!settings.png_dir.empty())
    sinks.push_back(std::make_unique<PngSink>(settings.png_dir, settings.scale, settings.aspect, settings.png_size));
  if (settings.video && is_animated_png(settings.video->path))
    sinks.push_back(std::make_unique<ApngSink>(*settings.video));
  else if (settings.video)
    sinks.push_back(std::make_unique<VideoSink>(*settings.video));
  if (!settings.contact_sheet_path.empty())
    sinks.push_back(std::make_unique<ContactSheet>(settings.contact_sheet_path));
  return sinks;
}

}  // namespace capture
