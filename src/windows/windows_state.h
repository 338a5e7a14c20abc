// The state the windows layer works on, over the display state.
#pragma once

#include "display/display_state.h"

namespace bp {

struct WindowsLayerState : DisplayLayerState {
  using DisplayLayerState::DisplayLayerState;

  Window* saved_window = nullptr;  // save-window's window, forgotten when it goes
};

}  // namespace bp
