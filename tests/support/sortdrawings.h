// Seeded drawings for the contour sorting tests and benchmarks, made in code.
#pragma once
#include <cstdint>
#include <string>

class NGraphic;

// A drawing that tries the corners of contour building and sorting: scrambled rectangles,
// polygons, slots of lines and arcs, open polylines, circles, points, texts, stars of many lines
// on one point, duplicates, shared end points, gaps just inside and just outside tol, several
// layers (a layer table in no particular order), a few hidden elements, a third of the elements
// reversed, everything shuffled. The store gets about `elements` elements (at least one when
// elements > 0) and random undo step numbers; same seed, same drawing.
void makeMixedDrawing(NGraphic& g, std::uint32_t seed, int elements, float tol);

// A drawing as users cut it: parts nested on sheets (outlines with rounded corners holding
// holes, slots and pockets), engraved text as short strokes, and board outlines with pads;
// about 2.2 elements per contour, shuffled, a third reversed, on three layers.
void makeSheetDrawing(NGraphic& g, std::uint32_t seed, int elements);

// Kinds of sheet drawing for the tool path benchmarks and tests, all seeded:
//   Grid       the drawing of makeSheetDrawing;
//   Parts      parts of many sizes nested in rows (polygons, rounded and chamfered outlines,
//              discs, L shapes) holding holes, slots, cut-outs and bolt circles; two layers;
//   Engraving  blocks of lettering in a single-stroke alphabet (strokes meet as in such fonts);
//   Marks      drill and punch patterns: hole grids, staggered perforations, bolt circles,
//              scattered points, crosses and tick scales;
//   Job        parts with their holes, lettering and marks on four layers (marks, engrave,
//              holes, cut), as a job sorted by layers cuts them;
//   Holes      drill holes scattered uniformly at random over a square sheet: a reference, as
//              the shortest path through random points lies within about one percent of the
//              lower bound of the benchmark.
// About `elements` elements, shuffled, a third reversed.
enum class SheetKind { Grid, Parts, Engraving, Marks, Job, Holes };
void makeSheetKind(NGraphic& g, SheetKind kind, std::uint32_t seed, int elements);
const char* sheetKindName(SheetKind kind);

// The first field in which two stores differ ("" when none): element count, then every record
// field by field (floats bit for bit, the text bytes), with the element's index.
std::string firstDifference(const NGraphic& a, const NGraphic& b);
