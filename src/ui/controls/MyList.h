#pragma once
// CMyList: the program's list of records. A standard doubly linked list does the job: it owns
// its values, and removing a node frees what the node holds.
#include <list>

template <class T>
using CMyList = std::list<T>;
