#pragma once

// A rectangle on a surface, in pixels. Right and Bottom lie just outside it,
// so the width is Right - Left and an empty rectangle has Right <= Left or
// Bottom <= Top.
struct TRect {
    int Left, Top, Right, Bottom;
};
