#pragma once
// A layer's id in the messages of failed checks, as its name, or as its number when it names none.
#include "stage/Stage.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, TLayerId id)
{
    switch (id) {
    case TLayerId::Back: return out << "Back";
    case TLayerId::Fore: return out << "Fore";
    case TLayerId::Hit: return out << "Hit";
    }
    return out << "layer " << int(id);
}
