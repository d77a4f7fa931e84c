#pragma once

#include "ui/ControlTable.h"

#include <span>

// Every control of the main window, bevels first.
std::span<const ControlSpec> mainWindowControls();
