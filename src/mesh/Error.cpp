// The mesh reader's exception family: the German one-line reports of its two kinds.
// Printed by the plant node when the mesh file cannot be used.
#include "mesh/Error.h"

#include <iostream>
#include <utility>

FileNotFound::FileNotFound(std::string fileName) : fileName(std::move(fileName)) {}

std::ostream& FileNotFound::print() const
{
    return std::cerr << "Die Datei " << fileName << " wurde nicht gefunden!" << std::endl;
}

MeshParsingError::MeshParsingError(std::string message) : message(std::move(message)) {}

std::ostream& MeshParsingError::print() const
{
    return std::cerr << "MeshParsingError: " << message << std::endl;
}
