// How far the picture's pointer moves for a motion of the system mouse. The
// picture is a 640 x 480 design shown at any size (a larger window, full
// screen on a large display, letterboxed): a motion in window points is
// turned into design units at the picture's scale, so that the pointer keeps
// pace with the hand and a key is reached where it is seen. Fractions of a
// unit carry over to the next motion, so slow moves are not lost.
#pragma once

namespace dinput {

class PointerScale {
public:
    // Design units per window point for a window of this size in points (the
    // largest 4:3 rectangle in it shows the design); 1 for no window.
    static double UnitsPerPoint(int windowWidth, int windowHeight);

    // Scales one motion in place.
    void Apply(int& dx, int& dy, double unitsPerPoint);
    void Reset() { restX_ = restY_ = 0; }

private:
    double restX_ = 0;
    double restY_ = 0;
};

} // namespace dinput
