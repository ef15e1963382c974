/*
 * Takes options and flags out of a command's words one by one, so that what is left in args is the
 * operands. RejectUnknownOptions therefore has to run after every TakeOption and TakeFlag call, or
 * it would refuse options the command knows.
 */
#include "frontend/arg_reader.h"

#include <charconv>

#include "frontend/command_errors.h"

namespace larkspur::frontend {

std::string TakeOption(Args& args, const std::string& name, const std::string& fallback) {
    std::string value = fallback;
    bool given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        // A second value would silently win over the first: refuse it instead.
        if (given) throw UsageError(name + " is given twice");
        given = true;
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        value = args[i + 1];
        if (value.empty()) throw UsageError(name + " needs a value, not an empty one");
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        // The next word has moved into place i. At i = 0 the unsigned index wraps round and the
        // loop's ++i brings it back to 0.
        --i;
    }
    return value;
}

bool TakeFlag(Args& args, const std::string& name) {
    bool found = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            found = true;
        }
    }
    return found;
}

int ParsePositive(const std::string& text, const std::string& what) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer catches trailing text such as "12x", and ec catches words without digits and
    // values too large for int.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value <= 0) {
        throw UsageError(what + " must be a whole number above 0, not '" + text + "'");
    }
    return value;
}

void RejectUnknownOptions(const Args& args) {
    for (const std::string& arg : args) {
        // A lone "-" passes as an operand, while a negative number such as "-5" counts as an
        // option.
        if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option '" + arg + "'");
    }
}

}  // namespace larkspur::frontend
