#pragma once

#include "ui/ControlLayout.h"

#include <span>

// Every control of the main window, bevels first.
std::span<const ControlSpec> mainWindowLayout();
