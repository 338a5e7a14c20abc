// The terminal as a user sees it: output bytes rendered by libvterm.
#pragma once

#include <string>

struct VTerm;
struct VTermScreen;

namespace bp::test {

struct Cell {
  std::string text;     // UTF-8; empty in the second column of a wide character
  int foreground = -1;  // ANSI colour index, -1 for the terminal's default
  int background = -1;
  bool bold = false;
  bool reverse = false;
};

class ScreenModel {
 public:
  ScreenModel(int rows, int cols);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  void feed(const std::string& bytes);
  // What the terminal has answered to questions in what it was fed
  // (a cursor position report among them), taken once.
  std::string take_answers();
  void resize(int rows, int cols);
  // A row's text, trailing blanks removed.
  std::string row(int r) const;
  Cell cell(int r, int c) const;
  int cursor_row() const;
  int cursor_col() const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  std::string answers_;
  int rows_;
  int cols_;
};

}  // namespace bp::test
