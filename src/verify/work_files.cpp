/*
 * Decides where a verify run's files go, writes them, and records the paths for later steps. The
 * work place is chosen first; the run modules are then written beside its main module, giving one
 * RunFiles per run. Replays are added to that record once a run has produced them, and TLC's
 * output is kept next to the module it belongs to. The record's optional entries are filled only
 * when their files are written, so lookups depend on that order.
 */
#include "verify/work_files.h"

#include <fmt/format.h>

#include "support/file_io.h"
#include "support/path_name.h"
#include "support/private_directory.h"

namespace trovlet {

namespace fs = std::filesystem;

Result<WorkPlace> choose_work_place(const std::optional<fs::path>& out, const std::string& module_name) {
  WorkPlace place;
  if (!out) {
    Result<fs::path> directory = make_private_directory("trovlet-tlc-");
    if (!directory) return std::move(directory).error();
    place.directory = std::move(directory).value();
    // Set on this branch alone: the flag lets the caller delete the whole directory, which must
    // not happen to a folder the user named.
    place.temporary = true;
  } else if (out_has_extension(*out, "tla")) {
    // For a bare "Orders.tla" the parent is empty: the directory becomes ".", nothing needs
    // creating, and the file paths stay bare, so they are printed without a leading "./".
    const fs::path parent = parent_of_out(*out);
    place.directory = parent.empty() ? fs::path(".") : parent;
    if (!parent.empty())
      if (Status created = create_output_directory(parent); !created) return std::move(created).error();
    // The files go beside the named one, under the module's name.
    place.files = tla_files_in(parent, module_name);
    return place;
  } else {
    std::error_code ec;
    // Asked before the extension is looked at, so an existing folder "spec.v2" is used as a
    // folder, while a missing "spec.v2" is taken for a file and its parent is used. An error while
    // asking counts as not a folder.
    if (fs::is_directory(*out, ec)) {
      place.directory = *out;
    } else if (out_has_any_extension(*out)) {
      const fs::path parent = parent_of_out(*out);
      place.directory = parent.empty() ? fs::path(".") : parent;
    } else {
      place.directory = *out;
    }
    if (Status created = create_output_directory(place.directory); !created) return std::move(created).error();
  }
  place.files = tla_files_in(place.directory, module_name);
  return place;
}

// The caller may ask only for a module this run has: the optional pairs are dereferenced
// unchecked, while a symmetric replay's index out of range throws. The index is ignored for the
// other kinds.
const TlaFilePair& RunFiles::of(TlcModule module, size_t replay_index) const {
  switch (module) {
    case TlcModule::Own: return own;
    case TlcModule::Loose: return *loose;
    case TlcModule::Replay: return *replay;
    case TlcModule::WideReplay: return *wide_replay;
    case TlcModule::Symmetric: return *symmetric;
    case TlcModule::SymmetricReplay: return symmetric_replays.at(replay_index);
  }
  return own;
}

const std::string& RunFiles::output_of(TlcModule module, size_t replay_index) const {
  switch (module) {
    case TlcModule::Own: return own_output;
    case TlcModule::Loose: return loose_output;
    case TlcModule::Replay: return replay_output;
    case TlcModule::WideReplay: return wide_replay_output;
    case TlcModule::Symmetric: return symmetric_output;
    case TlcModule::SymmetricReplay: return symmetric_replay_outputs.at(replay_index);
  }
  return own_output;
}

Result<std::vector<RunFiles>> write_run_modules(const WorkPlace& place, const TlaExport& exported,
                                                OutputStreams& output) {
  if (Status written = write_tla_files(place.files, exported, output); !written) return std::move(written).error();
  // Beside the module of every rule, what each run checks, for TLC by hand.
  const fs::path beside = place.files.module.parent_path();
  std::vector<RunFiles> files;
  for (const TlaRunExport& run : exported.runs) {
    // A single run shares the whole module's files, already written above. With three runs, three
    // more pairs are written beside it.
    files.push_back({exported.runs.size() == 1 ? place.files : tla_files_in(beside, run.module_name)});
    if (exported.runs.size() > 1)
      if (Status written = write_tla_texts(files.back().own, run.module, run.cfg, output); !written)
        return std::move(written).error();
    if (run.loose) {
      files.back().loose = tla_files_in(beside, run.loose->module_name);
      if (Status written = write_tla_texts(*files.back().loose, run.loose->module, run.loose->cfg, output); !written)
        return std::move(written).error();
    }
    if (run.symmetric) {
      files.back().symmetric = tla_files_in(beside, run.symmetric->module_name);
      if (Status written = write_tla_texts(*files.back().symmetric, run.symmetric->module, run.symmetric->cfg, output);
          !written)
        return std::move(written).error();
    }
  }
  return files;
}

Status write_replay_modules(const fs::path& directory, const RunRecord& record, RunFiles& files,
                            OutputStreams& output) {
  // Pointers pair each replay with the slot for its files, so one body serves both kinds.
  for (const auto& [made, pair] :
       {std::pair{&record.replay, &files.replay}, std::pair{&record.wide_replay, &files.wide_replay}}) {
    if (!*made) continue;
    *pair = tla_files_in(directory, (*made)->name);
    if (Status written = write_tla_texts(**pair, (*made)->module, (*made)->config, output); !written)
      return std::move(written).error();
  }
  // Starts after the replays already recorded, because a run's files can be kept twice: once as it
  // ends and again with the answer. With one recorded and three made, only indexes 1 and 2 are
  // written.
  for (size_t i = files.symmetric_replays.size(); i < record.symmetric_replays.size(); ++i) {
    const TlcReplay& made = record.symmetric_replays[i];
    files.symmetric_replays.push_back(tla_files_in(directory, made.name));
    // Keeps the two lists the same length, so that an index valid in one is valid in the other.
    files.symmetric_replay_outputs.emplace_back();
    if (Status written = write_tla_texts(files.symmetric_replays.back(), made.module, made.config, output); !written)
      return std::move(written).error();
  }
  return {};
}

Status keep_tlc_output(const TlaFilePair& files, std::string_view output, OutputStreams& streams) {
  const fs::path path = tlc_output_file(files);
  const std::string header =
      fmt::format("TLC's output on {}, kept by trovlet verify\n", display_path(files.module.filename()));
  std::error_code ec;
  // Does not follow a link, so a link is seen as one and refused below, even where it leads to an
  // output of ours.
  const fs::file_status found = fs::symlink_status(path, ec);
  // A missing file may set the error code too, and that is the ordinary first run, so it is let
  // through.
  if (ec && found.type() != fs::file_type::not_found)
    return Error::os(ec.value()).context(fmt::format("failed to read {}", display_path(path)));
  // Only the header's bytes decide: a foreign file of gigabytes is refused
  // at once.
  const auto ours = [&] {
    Result<std::string> start = read_file_start(path, header.size());
    return start && *start == header;
  };
  // The type is tested before the content, so nothing but a regular file is ever opened for
  // reading.
  if (found.type() != fs::file_type::not_found && (found.type() != fs::file_type::regular || !ours()))
    return Error(fmt::format("{} exists and was not written by trovlet verify", display_path(path)));
  // The header goes first because the next run recognises the file by exactly these bytes; files
  // kept under another wording would be refused.
  std::string text = header;
  text += output;
  if (Status written = write_file_atomic(path, text); !written)
    return std::move(written).error().context(fmt::format("failed to write {}", display_path(path)));
  streams.err(fmt::format("note: TLC's whole output is in {}\n", display_path(path)));
  return {};
}

}  // namespace trovlet
