#pragma once
// Binding of one game module: its file name, its load address, the addresses of its routines and
// variables, and the protection of its code section. One instance per module class (T is the tag);
// all members are static and exported under their own names.
#include <windows.h>

template <class T>
class Library {
public:
    static const char* Name;  // the module's file name, set by T::Init
    static DWORD Offset;      // the module's load address (its handle), 0 until T::Init

    // The module's handle; loads it when the process has not. Ends the process (-1) when neither works.
    static DWORD LoadDiabloLibrary();
    // Offset + offset, unchecked.
    static DWORD GetAddress(DWORD offset);
    // The export with that ordinal, 0 when the module has none.
    static DWORD GetAddressByOrdinal(DWORD ordinal);
    // Whole code section to read-write-execute; on failure a box and exit code -1.
    static void HookLibrary();
    // Whole code section to execute-read, whatever it was before; on failure a box, then go on.
    static void UnhookLibrary();
};

class D2Client;
class D2Common;
class D2Game;
class D2Gfx;
class D2Win;
class D2Lang;
class D2Net;
class Fog;
class Storm;
class D2Cmp;
class D2Launch;
class D2DDraw;
class D2Direct3D;
class D2Gdi;
class D2Glide;
class TDAgg3;

// Defined once, in library.cpp, for these sixteen modules.
extern template class Library<D2Client>;
extern template class Library<D2Common>;
extern template class Library<D2Game>;
extern template class Library<D2Gfx>;
extern template class Library<D2Win>;
extern template class Library<D2Lang>;
extern template class Library<D2Net>;
extern template class Library<Fog>;
extern template class Library<Storm>;
extern template class Library<D2Cmp>;
extern template class Library<D2Launch>;
extern template class Library<D2DDraw>;
extern template class Library<D2Direct3D>;
extern template class Library<D2Gdi>;
extern template class Library<D2Glide>;
extern template class Library<TDAgg3>;
