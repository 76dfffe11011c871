#include "platform/dbe/cdx_bag.h"

#include <algorithm>

#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace xpp {

std::unique_ptr<CdxBag> CdxBag::open(const std::string& path, bool readOnly, bool shared) {
    std::unique_ptr<CdxBag> bag(new CdxBag(CdxFile::open(path, readOnly, shared)));
    CdxFile::Hold semaphore(*bag->file_, shared);
    bag->reload();
    return bag;
}

std::unique_ptr<CdxBag> CdxBag::create(const std::string& path) {
    std::unique_ptr<CdxBag> bag(new CdxBag(CdxFile::create(path)));
    return bag;
}

std::string CdxBag::normalName(std::string_view name) {
    std::string n = asciiUpper(name.substr(0, kMaxTagName));
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    return n;
}

int CdxBag::find(std::string_view name) const {
    const std::string n = normalName(name);
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i].name == n) return static_cast<int>(i);
    return -1;
}

void CdxBag::reload() {
    CdxTree dir(*file_, 0, ' ');
    std::vector<Tag> tags;
    const std::size_t limit = static_cast<std::size_t>(file_->size() / CdxNode::kPageSize);
    for (CdxTree::Pos p = dir.first(); p.valid(); p = dir.next(p)) {
        Tag t;
        t.name = normalName(std::string_view(reinterpret_cast<const char*>(dir.key(p)), 10));
        t.header = dir.recno(p);
        if (t.header % CdxNode::kPageSize != 0 || t.header < CdxTagHeader::kSize ||
            std::uint64_t(t.header) + CdxTagHeader::kSize > file_->size())
            cdxCorrupt(file_->path(), "tag " + t.name + " has no header");
        tags.push_back(std::move(t));
        if (tags.size() > limit) cdxCorrupt(file_->path(), "too many tags");
    }
    std::stable_sort(tags.begin(), tags.end(),
                     [](const Tag& a, const Tag& b) { return a.header < b.header; });
    tags_ = std::move(tags);
}

int CdxBag::addTag(std::string_view name, const CdxTagHeader& h) {
    const std::string n = normalName(name);
    if (n.empty()) cdxError(XPP_ERR_ARG_VALUE, file_->path(), "A tag needs a name");
    if (!h.fits()) cdxError(XPP_ERR_KEY_LEN, file_->path(), "Index expression too long");
    const int existing = find(n);
    if (existing >= 0) {
        const std::uint32_t off = tags_[static_cast<std::size_t>(existing)].header;
        {
            CdxTree old(*file_, off, ' ');
            old.freeTree();
        }
        CdxTree::writeEmpty(*file_, off, h);
        file_->commit();
        return existing;
    }
    const std::uint32_t off = CdxTree::create(*file_, h);
    std::string key = n;
    key.resize(kMaxTagName, ' ');
    CdxTree dir(*file_, 0, ' ');
    dir.insert(reinterpret_cast<const std::uint8_t*>(key.data()), off);
    file_->commit();
    tags_.push_back({n, off});
    std::stable_sort(tags_.begin(), tags_.end(),
                     [](const Tag& a, const Tag& b) { return a.header < b.header; });
    return find(n);
}

bool CdxBag::removeTag(std::string_view name) {
    const int i = find(name);
    if (i < 0) return false;
    const Tag t = tags_[static_cast<std::size_t>(i)];
    std::string key = t.name;
    key.resize(kMaxTagName, ' ');
    CdxTree dir(*file_, 0, ' ');
    if (!dir.remove(reinterpret_cast<const std::uint8_t*>(key.data()), t.header))
        cdxCorrupt(file_->path(), "tag " + t.name + " missing from the directory");
    CdxTree tree(*file_, t.header, ' ');
    tree.destroy();
    tags_.erase(tags_.begin() + i);
    return true;
}

}  // namespace xpp
