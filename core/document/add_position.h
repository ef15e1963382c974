#pragma once
// Where the Add Column dialog inserts time, as its radio buttons number the choices.
//
// Threads: a plain enumeration. Throws: nothing.

namespace larkspur {

enum class AddPosition : int {
    None = -1,  // no radio button chosen yet
    Beginning = 0,
    SelectedColumn = 1,
    End = 2,
};

}  // namespace larkspur
