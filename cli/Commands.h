#pragma once

#include "cli/Command.h"

// One function a command, each in its own file.
Command &showCommand();
Command &fieldsCommand();
Command &diffCommand();
Command &setCommand();
Command &exportCommand();
Command &importCommand();
Command &tableCommand();
Command &applyCommand();
Command &checkCommand();
