#pragma once
// The widget test helpers of the UI kit's tests (settle, click), which
// expect QLayout to be known before them.

// clang-format off
#include <QLayout>
#include "../../qel/widget_support.h"
// clang-format on
