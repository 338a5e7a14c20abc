#include "text/records.h"

namespace bp {

const char* const mode_names[MODE_COUNT] = {"WRAP", "CMODE", "SPELL", "EXACT", "VIEW",
                                            "OVER", "MAGIC", "CRYPT", "ASAVE", "REP"};

const char* const colour_names[COLOUR_COUNT] = {
    "BLACK", "RED",  "GREEN", "YELLOW", "BLUE",    "MAGENTA",  "CYAN",  "GREY",
    "GRAY",  "LRED", "LGREEN", "LYELLOW", "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};

Buffer::Buffer() : header(new Line) {
  header->next = header;
  header->prev = header;
  point.line = header;
}

Buffer::~Buffer() {
  Line* line = header->next;
  while (line != header) {
    Line* next = line->next;
    delete line;
    line = next;
  }
  delete header;
}

std::string Buffer::text() const {
  std::string out;
  for (Line* line = header->next; line != header; line = line->next) {
    out += line->str();
    out += '\n';
  }
  return out;
}

int Buffer::line_count() const {
  int count = 0;
  for (Line* line = header->next; line != header; line = line->next) ++count;
  return count;
}

Screen::~Screen() {
  Window* window = first_window;
  while (window) {
    Window* next = window->next;
    delete window;
    window = next;
  }
}

}  // namespace bp
