#pragma once

#include "record/FieldKinds.h"

// How many bytes of the record a field of each kind covers, as the record's
// layout gives them; a name's field is 64 bytes.
inline int widthOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Name:
        return 64;
    case FieldKind::Quality:
    case FieldKind::Flag:
    case FieldKind::OneByte:
        return 1;
    case FieldKind::TwoBytes:
    case FieldKind::SixtyFourths:
        return 2;
    case FieldKind::ThreeBytes:
        return 3;
    case FieldKind::Absorbed:
        return 4;
    }
    return 0;
}
