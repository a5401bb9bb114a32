#pragma once
// Which of the program's faults a call raised, as a short name a table of cases
// can hold.

#include <functional>
#include <string>

#include "core/Errors.h"

namespace testsupport {

// "EZeroDivide", "EInvalidOp", "EOverflow", "EDivByZero", "Exception: <message>" for
// any other error of the program, or "nothing". Anything else escapes.
inline std::string ThrownFault(const std::function<void()>& call) {
    try {
        call();
    } catch (const EZeroDivide&) {
        return "EZeroDivide";
    } catch (const EInvalidOp&) {
        return "EInvalidOp";
    } catch (const EOverflow&) {
        return "EOverflow";
    } catch (const EDivByZero&) {
        return "EDivByZero";
    } catch (const Exception& error) {
        return std::string("Exception: ") + error.what();
    }
    return "nothing";
}

}  // namespace testsupport
