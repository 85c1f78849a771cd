// How deep TinyXML's recursive parser would nest into a text, found without recursing: the mesh
// reader refuses a file nested too deep before handing it to TinyXML (see Modelsmanager.cpp).
#pragma once

// The deepest element nesting (a root element alone is 1) that TinyXML's parser reaches in text,
// following its tokenizer rule for rule up to where it would stop; counting ends at limit + 1.
// text must end in at least four zero bytes, so that a UTF-8 lead byte never steps past them.
int xmlNestingDepth(const char* text, int limit);
