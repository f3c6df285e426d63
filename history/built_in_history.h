// The history the program starts with: the built-in block, compiled into the program as a
// resource.
#pragma once

#include "history/draw_history.h"

#include <QString>
#include <variant>

// The built-in block read and checked, or why it cannot be used, one sentence.
std::variant<DrawHistory, QString> ReadBuiltInHistory();
