; G-code for GRBL controllers (hobby CNC routers and laser cutters on Arduino boards):
; no block numbers, millimetres (G21), absolute coordinates (G90), spindle M3 S<speed>,
; arcs G2/G3 with I and J relative to the arc start.  The language is described in README.md.

[Standards]
Extension=nc
ToolDownInHeader=0
LayerStartInHeader=0
StartNumber=0
NumberStep=0
Factor=1.0
Tolerance=0.001
MaxArcAngle=0
MaxArcLength=0
Optimization=1
RectangleCenter=0
Sorting=c
Direction=n
; for the check of a written program and its run-time estimate
SafeHeight=$h
RapidRate=3000

[Parameter]
Parameter $f Feed_rate 800 300 1000 1500 2000
Parameter $p Plunge_rate 300 100 200 500
Parameter $h Safe_height 5 2 10 20
Parameter $d Cutting_depth 1.0 0.5 2.0 3.0
Parameter $s Spindle_speed 10000 1000 5000 12000 24000
Parameter $l Depth_per_layer no yes

[LayerParameter]
LayerParameter $z Layer_depth 1.0 0.5 2.0 3.0
LayerParameter $g Layer_feed 800 300 1000 1500 2000

[Code]
ProgramStart = {
  `G21
`
  `G90
`
  `G17
`
  `M3 S$s
`
  `G0 Z$h
`
  `G0 X%.3f` x
  ` Y%.3f` y
  `
`
}

ProgramEnd = {
  `M5
`
  `M30
`
}

ToolDown = {
  `G1 Z%.3f` z depth
  `G1 Z-` nodepth
  $l=no: `$d` nodepth
  $l=yes: `$z` nodepth
  ` F$p
`
  `F`
  $l=no: `$f` feed
  $l=yes: `$g` feed
  `
`
}

; Holding tabs: lift to the top of the tab at the cutting feed, cut over it, plunge back.
TabUp = {
  `G1 Z%.3f
` z
}

TabDown = {
  `G1 Z%.3f` z
  ` F$p
`
  `F`
  $l=no: `$f` feed
  $l=yes: `$g` feed
  `
`
}

ToolUp = {
  `G0 Z$h
`
}

Rapid_move = {
  `G0 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move = {
  `G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move_and_switch_tool_offset_left_on = {
  `G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move_and_switch_tool_offset_right_on = {
  `G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move_and_switch_tool_offset_off = {
  `G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Circular_move_clockwise_<180_deg = {
  `G2 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Circular_move_clockwise_>180_deg = {
  `G2 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Circular_move_counterclockwise_<180_deg = {
  `G3 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Circular_move_counterclockwise_>180_deg = {
  `G3 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Point = {
  `G0 X%.3f` x
  ` Y%.3f` y
  `
`
  `G1 Z-$d F$p
`
  `G0 Z$h
`
}
