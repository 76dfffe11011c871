// Error_log: the error-log viewer. Its buttons show the run-time error logs "Xpperror.log" and
// "XppFatal.log" of WorkDir (found letter-case-blind), each read anew on every press, or a one-line notice
// when the log is missing. The text area takes no typing.
#pragma once

#include <string>

#include "app/shell/error_log_viewer_layout.h"

namespace zy {

class Error_log : public Error_log_Layout {
  public:
    using Error_log_Layout::Error_log_Layout;
    XBP_CLASS(Error_log, Error_log_Layout);

    // The folder of the two logs; empty: the current directory. A separator is put between it and the log's
    // name when it ends in neither "/" nor "\".
    std::string WorkDir;

    // The layout's window, then shown; no log is loaded yet.
    void create() override;
    void LoadXppErr();
    void LoadXppFatal();

  protected:
    void createLayout() override;

  private:
    void LoadLog(const std::string& fileName, const std::string& notice);
};

}  // namespace zy
