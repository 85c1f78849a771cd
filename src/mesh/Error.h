// The mesh reader's exception family: Error and its two kinds, FileNotFound and MeshParsingError.
// Raised while a mesh file is read at pipeline assembly; thrown as new objects, caught as Error*.
#pragma once

#include <exception>
#include <ostream>
#include <string>

// Base of the mesh reader's exceptions; carries no text of its own.
class Error : public std::exception {
public:
    ~Error() override = default;
    // Writes this error's one-line German report to the standard error stream and returns that stream.
    virtual std::ostream& print() const = 0;
};

// The mesh file could not be opened or is not well-formed XML.
class FileNotFound : public Error {
public:
    // The file that could not be loaded.
    std::string fileName;

    explicit FileNotFound(std::string fileName);
    // Writes "Die Datei <name> wurde nicht gefunden!".
    std::ostream& print() const override;
};

// The mesh file is XML but not a mesh this reader accepts.
class MeshParsingError : public Error {
public:
    // What is wrong with the file, in German.
    std::string message;

    explicit MeshParsingError(std::string message);
    // Writes "MeshParsingError: <message>".
    std::ostream& print() const override;
};
