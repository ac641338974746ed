#pragma once

// The wait cursor over every window while the object lives: for work of the window's thread that takes
// seconds (a design page drawn again, a report saved).
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};
