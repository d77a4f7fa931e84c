/*
 * Lists every command once, in the order the help shows them and findCommand searches them.
 */
#include "cli/Commands.h"

#include <array>

std::span<Command *const> commands()
{
    static const std::array<Command *, 9> all{&showCommand(),   &diffCommand(),   &setCommand(),
                                              &exportCommand(), &importCommand(), &tableCommand(),
                                              &applyCommand(),  &checkCommand(),  &fieldsCommand()};
    return all;
}
