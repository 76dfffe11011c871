// The entries order files hold, read straight from the files in their stored sequence: what a test compares
// with the keys the table's records make after a crash.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/ntx_file.h"

namespace dbetest {

struct KeyEntry {
    std::string key;
    std::uint32_t recno = 0;
    bool operator==(const KeyEntry& o) const { return key == o.key && recno == o.recno; }
    bool operator<(const KeyEntry& o) const { return key != o.key ? key < o.key : recno < o.recno; }
};

// The entries of each tag of `tags` in the CDX file `path`; a tag the file lacks fails the test.
inline std::vector<std::vector<KeyEntry>> storedCdxEntries(const std::string& path,
                                                           std::initializer_list<const char*> tags) {
    std::vector<std::vector<KeyEntry>> out;
    auto bag = xpp::CdxBag::open(path, true);
    for (const char* name : tags) {
        const int i = bag->find(name);
        EXPECT_GE(i, 0) << name;
        if (i < 0) return out;
        xpp::CdxTree t(bag->file(), bag->tags()[std::size_t(i)].header, ' ');
        out.emplace_back();
        for (auto p = t.first(); p.valid(); p = t.next(p))
            out.back().push_back(
                {std::string(reinterpret_cast<const char*>(t.key(p)), std::size_t(t.keyLen())), t.recno(p)});
    }
    return out;
}

// The entries of the NTX file `path`.
inline std::vector<KeyEntry> storedNtxEntries(const std::string& path) {
    std::vector<KeyEntry> out;
    auto ntx = xpp::NtxFile::open(path, {true, true});
    ntx->beginAccess(false);
    auto c = ntx->cursor();
    for (bool ok = c->first(); ok; ok = c->next()) out.push_back({std::string(c->key()), c->recno()});
    ntx->endAccess();
    return out;
}

}  // namespace dbetest
