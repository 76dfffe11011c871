// What applying a dictionary does to one table's files, made so that it can be taken back until the whole
// run is over: the originals of what it replaces are kept (moved aside, or copied) and removed only by
// keep(); putBack() makes every file as it was.
//
// TableReplace makes a table anew, created empty or rebuilt with its own records (deleted ones with their
// marks): the new table, its memo files and its orders are all made under temporary names beside it
// (CUST~.DBF, CUST~.FPT, CUST~.CDX), so that a key or FOR that fails on a record, or any other error, leaves
// the user's files untouched; only then are the originals moved aside (CUST.DBF~) and the new files moved in.
// A file that exists keeps its own name (letter case too); a new one takes the name the definition gives.
//
// IndexAddition builds the orders of a table that stays into its index files in place, after copying each
// index file it writes to aside; putting back restores those, removes the new ones and puts the table's
// header back.
//
// A temporary, set-aside or copied file that this run did not make is never touched: the table is then left
// alone and the user told why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/tableeditor/dictionary/apply_definition.h"
#include "app/tableeditor/dictionary/apply_file_moves.h"
#include "platform/dbe/table_form.h"
#include "platform/dbe/vfp_values.h"

namespace zy {

class ProgressBar;

// What a rebuilt table keeps of the one it replaces, read while that one was open: its form (a Visual
// FoxPro table stays one, with its fields' NULL and binary flags) and its autoincrement counters.
struct ApplyKept {
    xpp::TableForm form;
    std::vector<xpp::FieldCounter> counters;
};

enum class ApplyOutcome {
    Kept,     // the table exists with the stored structure (or could not be opened to compare) and stays
    Created,  // the table was missing and has been created empty
    Rebuilt,  // the table has been rebuilt in the stored structure with its records
    Skipped,  // the table was left alone; the notes say why, and the run may go on
    Stopped,  // a step failed; the notes say why, the table is as it was, and the run must stop
};

struct ApplyTableResult {
    ApplyOutcome outcome = ApplyOutcome::Kept;
    bool indexed = false;            // every order of the definitions was built
    std::vector<std::string> notes;  // what the user is told of this table, in order
};

class ApplyChange {
  public:
    virtual ~ApplyChange() = default;
    // Every file of the table as it was before the change; answers what could not go back.
    virtual std::vector<std::string> putBack() = 0;
    // The change is final: the kept originals go; answers what would not go.
    virtual std::vector<std::string> keep() = 0;
};

// The table `file` (its path, as spelled on disk when it exists) made anew in the definition's structure.
// `bags[i]` is the index file of `def.indexes[i]`, as spelled on disk when it exists.
class TableReplace : public ApplyChange {
  public:
    TableReplace(const ApplyTableDef& def, std::string file, std::string engine,
                 std::vector<std::string> bags, bool existing, std::shared_ptr<ProgressBar> bar);
    ~TableReplace() override;
    // Makes the new files and moves them in; `records` is the present table's record count and `kept` what
    // the new one keeps of it. Anything but Created or Rebuilt leaves every file as it was; so does putBack()
    // after a break out of it.
    ApplyTableResult run(std::uint32_t records, const ApplyKept& kept = {});
    std::vector<std::string> putBack() override;
    std::vector<std::string> keep() override;

  private:
    std::string leftOver() const;
    std::string held() const;
    std::string make(std::uint32_t records, const ApplyKept& kept);
    std::string moveIn();
    std::vector<std::string> removeMade();

    const ApplyTableDef def_;
    const std::string file_, engine_;
    const std::vector<std::string> bags_;
    const bool existing_;
    const std::shared_ptr<ProgressBar> bar_;
    const std::string temp_;
    std::vector<std::string> stagedBags_;  // bags_[i] under its temporary name
    std::vector<std::string> originals_;   // the files the new ones replace
    ApplyFileMoves moves_;
    bool made_ = false;     // the temporary files are this run's
    bool movedIn_ = false;  // the originals stand aside and the new files under their names
};

// The orders of the definitions built into the table `file`, which stays; `bags` as for TableReplace.
class IndexAddition : public ApplyChange {
  public:
    IndexAddition(const ApplyTableDef& def, std::string file, std::string engine,
                  std::vector<std::string> bags, std::shared_ptr<ProgressBar> bar);
    ~IndexAddition() override;
    // Kept with `indexed` when every order was built; Kept without when the table did not open (the note says
    // why); Skipped or Stopped with every file as it was, as putBack() leaves them after a break out of it.
    ApplyTableResult run();
    std::vector<std::string> putBack() override;
    std::vector<std::string> keep() override;

  private:
    const ApplyTableDef def_;
    const std::string file_, engine_;
    const std::vector<std::string> bags_;
    const std::shared_ptr<ProgressBar> bar_;
    std::vector<std::string> copied_;  // the index files that existed, copied aside
    std::string copying_;              // the index file whose copy is being made
    std::vector<std::string> added_;   // the index files that did not exist
    std::string header_;               // the table's first 32 bytes before
    bool pending_ = false;             // something to put back or keep
};

}  // namespace zy
