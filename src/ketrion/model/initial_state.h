#pragma once

#include "ketrion/model/initial_state_result.h"

#include <memory>
#include <string_view>

namespace ketrion {

// Reads the home page: the first state script, its two assignments, then the
// first user and the session (each printed and left absent when it does
// not read). Throws when the page has no state script of that form or a
// document is not JSON.
std::shared_ptr<const InitialStateApiUtilsResponse> parseInitialState(std::string_view html);

}  // namespace ketrion
