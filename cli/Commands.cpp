#include "cli/Commands.h"

#include <array>

std::span<Command *const> commands()
{
    static const std::array<Command *, 6> all{&showCommand(), &diffCommand(), &setCommand(),
                                              &exportCommand(), &importCommand(), &fieldsCommand()};
    return all;
}
