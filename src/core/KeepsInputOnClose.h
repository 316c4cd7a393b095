#pragma once

// A window whose own close keeps what the user typed (it stores its boxes), where the other
// dialogs' close drops it. When the system asks the program to end, such a window is closed
// through closeOnRequest(), never cancelled behind its back.
class KeepsInputOnClose {
public:
    // Closes the window as its own close does when that has nothing to ask the user;
    // otherwise (the input would be refused with a message) closes it without its input.
    // Called only while the window runs no job.
    virtual void closeOnRequest() = 0;

protected:
    KeepsInputOnClose() = default;
    ~KeepsInputOnClose() = default;
    KeepsInputOnClose(const KeepsInputOnClose &) = default;
    KeepsInputOnClose &operator=(const KeepsInputOnClose &) = default;
};
