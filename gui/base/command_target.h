#pragma once
// A window or object that handles menu commands. The main window routes each command along
// the chain active view, document, child frame, main frame, application: the first target
// whose IsCommandEnabled answers (not nullopt) owns the command.

#include <optional>

namespace larkspur::gui {

class CommandTarget {
  public:
    virtual ~CommandTarget() = default;
    // nullopt: not this target's command. Otherwise whether it is enabled now.
    virtual std::optional<bool> IsCommandEnabled(int commandId) const = 0;
    // Runs the command; true when this target handled it.
    virtual bool HandleCommand(int commandId) = 0;
    // Check mark state for commands that show one; nullopt when the command has none.
    virtual std::optional<bool> IsCommandChecked(int) const { return std::nullopt; }
};

}  // namespace larkspur::gui
