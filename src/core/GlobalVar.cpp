/*
 * Holds the one definition behind the extern gVar of the header.
 */
#include "core/GlobalVar.h"

GlobalVar gVar;
