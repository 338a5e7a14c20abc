#include "text/undo_log.h"

namespace bp {

std::string UndoRecord::whole() const {
  if (front.empty()) return text;
  std::string all;
  all.reserve(size());
  for (auto piece = front.rbegin(); piece != front.rend(); ++piece) all += *piece;
  all += text;
  return all;
}

size_t UndoRecord::size() const {
  size_t total = text.size();
  for (const std::string& piece : front) total += piece.size();
  return total;
}

void UndoLog::clear() {
  ++clears;
  done.clear();
  undone.clear();
  open_sequence = 0;
  saved_id = 0;
  saved_known = true;
  base_id = 0;
  bytes = 0;
  known_line = nullptr;
}

}  // namespace bp
