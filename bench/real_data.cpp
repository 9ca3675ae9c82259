#include "real_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

bool IsText(const std::filesystem::path& p) {
  const std::string name = p.filename().string(), ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".txt" || ext == ".md" || name == "copyright" ||
         name.rfind("README", 0) == 0 || name.rfind("NEWS", 0) == 0 || name.rfind("changelog", 0) == 0;
}

bool IsSharedLibrary(const std::filesystem::path& p) {
  const std::string name = p.filename().string();
  return name.find(".so") != std::string::npos && name.find(".gz") == std::string::npos;
}

void Collect(const char* root, bool (*want)(const std::filesystem::path&), std::vector<std::string>& out) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && want(it->path()) && it->file_size(ec) > 0)
      out.push_back(it->path().string());
  }
}

}  // namespace

std::vector<std::string> RealDataFiles(RealDataKind kind) {
  std::vector<std::string> files;
  if (kind == RealDataKind::Text) {
    Collect("/usr/include", IsText, files);
    Collect("/usr/share/doc", IsText, files);
  } else {
    Collect("/usr/lib/x86_64-linux-gnu", IsSharedLibrary, files);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> RealData(RealDataKind kind, std::size_t size) {
  std::vector<std::uint8_t> out(size);
  RealDataSource source(kind, size);
  out.resize(source.Read(out.data(), size));
  return out;
}

RealDataSource::RealDataSource(RealDataKind kind, std::uint64_t size)
    : files_(RealDataFiles(kind)), buffer_(1 << 16), left_(files_.empty() ? 0 : size) {}

RealDataSource::~RealDataSource() {
  if (file_) std::fclose(static_cast<FILE*>(file_));
}

bool RealDataSource::Refill() {
  for (int tries = 0; tries < 2 * static_cast<int>(files_.size()) + 1; ++tries) {
    if (!file_) {
      file_ = std::fopen(files_[next_].c_str(), "rb");
      next_ = (next_ + 1) % files_.size();
      if (!file_) continue;
    }
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), static_cast<FILE*>(file_));
    begin_ = 0;
    if (end_) return true;
    std::fclose(static_cast<FILE*>(file_));
    file_ = nullptr;
  }
  return false;
}

std::size_t RealDataSource::Read(void* out, std::size_t n) {
  auto* to = static_cast<std::uint8_t*>(out);
  std::size_t done = 0;
  while (done < n && left_) {
    if (begin_ == end_ && !Refill()) break;
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>({n - done, end_ - begin_, left_}));
    std::memcpy(to + done, buffer_.data() + begin_, take);
    begin_ += take;
    done += take;
    left_ -= take;
  }
  if (!left_ && file_) {
    std::fclose(static_cast<FILE*>(file_));
    file_ = nullptr;
  }
  return done;
}
