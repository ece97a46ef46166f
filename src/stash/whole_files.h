#pragma once
// Files read and written whole: the extended and shared files are read in one piece, and the temporary
// files of a save are written whole and flushed to disk before a move puts them in place of the old ones.
#include <windows.h>

using FileWriteRoutine = BOOL(WINAPI*)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                                       LPOVERLAPPED overlapped);

// Every byte through write, however many calls it takes; false at the first call that fails or writes
// nothing.
bool WriteWhole(HANDLE file, const BYTE* bytes, DWORD size, FileWriteRoutine write);

enum class DurableWrite { Written, NotCreated, NotWritten };
// Created or truncated, written whole, flushed and closed. error: GetLastError() at the failure, for the
// caller's log line; a file NotWritten is the caller's to delete, after that line.
DurableWrite WriteDurably(const char* path, const BYTE* bytes, DWORD size, FileWriteRoutine write, DWORD& error);

enum class WholeRead { Read, Missing, NotOpened, NotWhole };
// The file whole in game memory (Fog::D2FogMemAlloc with source; the caller frees it) when it is Read:
// opened with shareMode, its size within least and most, every byte read. Missing: there is no such file.
// NotOpened: error is GetLastError(). NotWhole: nothing is kept.
WholeRead ReadWholeFile(const char* path, DWORD shareMode, DWORD least, DWORD most, const char* source, BYTE*& image,
                        DWORD& size, DWORD& error);
