// FolderStorage: the local file-system StorageBackend. Its only state is the
// root folder it was made with, which is neither checked nor canonicalised at
// construction: every operation canonicalises it anew, so a storage for a
// folder that does not exist (yet, or any more) fails per operation.
#pragma once

#include <string>

#include "core/storage/storage_backend.h"

namespace tsry {

class FolderStorage final : public StorageBackend {
  public:
    explicit FolderStorage(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }

    void load(std::string_view relative, LoadCallback on_event) const override;
    Status<> write_atomically(std::string_view relative, const Rope& text) const override;
    Result<std::vector<FolderEntry>> list_dir(std::string_view relative) const override;
    Result<WatchHandle> watch(WatchCallback on_change) const override;
    Result<WatchHandle> watch_folder(std::string_view relative_folder,
                                     WatchCallback on_change) const override;
    Status<> rename(std::string_view from, std::string_view to) const override;
    Status<> delete_path(std::string_view relative) const override;
    Status<> create(std::string_view relative, NewItem item) const override;
    Result<SaveCheck> save_if_unchanged(std::string_view relative, const Rope& new_text,
                                        const Rope& expected) const override;
    Result<FileVersion> file_version(std::string_view relative) const override;
    Result<DocumentWrite> save_document(std::string_view relative, const Rope& text,
                                        const std::optional<Rope>& expected) const override;

  private:
    std::string root_;  // as given; never changes
};

}  // namespace tsry
