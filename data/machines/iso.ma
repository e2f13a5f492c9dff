; Plain ISO G-code (DIN 66025 / RS-274): absolute coordinates (G90) in millimetres (G21),
; G0 rapid moves, G1 straight cuts, G2/G3 arcs with I and J relative to the arc start,
; block numbers N10, N20, ...  The language of this file is described in README.md.

[Standards]
Extension=nc
ToolDownInHeader=0
LayerStartInHeader=0
StartNumber=10
NumberStep=10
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
Parameter $f Feed_rate 600 300 1000 1500
Parameter $p Plunge_rate 200 100 300
Parameter $h Safe_height 5 2 10 20
Parameter $d Cutting_depth 1.0 0.5 2.0 3.0
Parameter $s Spindle_speed 12000 8000 18000 24000
Parameter $l Depth_per_layer no yes

[LayerParameter]
LayerParameter $z Layer_depth 1.0 0.5 2.0 3.0
LayerParameter $g Layer_feed 600 300 1000 1500

[Code]
ProgramStart = {
  `N%d ` n
  `G90 G21 G17 G40
`
  `N%d ` n
  `M3 S$s
`
  `N%d ` n
  `G0 Z$h
`
  `N%d ` n
  `G0 X%.3f` x
  ` Y%.3f` y
  `
`
}

ProgramEnd = {
  `N%d ` n
  `M5
`
  `N%d ` n
  `M30
`
}

; Plunge and set the cutting feed; with Depth_per_layer = yes the layer's own values are used.
ToolDown = {
  `N%d ` n
  `G1 Z%.3f` z depth
  `G1 Z-` nodepth
  $l=no: `$d` nodepth
  $l=yes: `$z` nodepth
  ` F$p
`
  `N%d ` n
  `F`
  $l=no: `$f` feed
  $l=yes: `$g` feed
  `
`
}

; Holding tabs: lift to the top of the tab at the cutting feed, cut over it, plunge back.
TabUp = {
  `N%d ` n
  `G1 Z%.3f
` z
}

TabDown = {
  `N%d ` n
  `G1 Z%.3f` z
  ` F$p
`
  `N%d ` n
  `F`
  $l=no: `$f` feed
  $l=yes: `$g` feed
  `
`
}

ToolUp = {
  `N%d ` n
  `G0 Z$h
`
}

Rapid_move = {
  `N%d ` n
  `G0 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move = {
  `N%d ` n
  `G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move_and_switch_tool_offset_left_on = {
  `N%d ` n
  `G41 G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move_and_switch_tool_offset_right_on = {
  `N%d ` n
  `G42 G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Move_and_switch_tool_offset_off = {
  `N%d ` n
  `G40 G1 X%.3f` x
  ` Y%.3f` y
  `
`
}

Circular_move_clockwise_<180_deg = {
  `N%d ` n
  `G2 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Circular_move_clockwise_>180_deg = {
  `N%d ` n
  `G2 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Circular_move_counterclockwise_<180_deg = {
  `N%d ` n
  `G3 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

Circular_move_counterclockwise_>180_deg = {
  `N%d ` n
  `G3 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i rel
  ` J%.3f` j rel
  `
`
}

; A point is drilled: position, plunge, retract.
Point = {
  `N%d ` n
  `G0 X%.3f` x
  ` Y%.3f` y
  `
`
  `N%d ` n
  `G1 Z-$d F$p
`
  `N%d ` n
  `G0 Z$h
`
}

ContourStart = { }
ContourEnd = { }
LayerStart = { }
LayerEnd = { }
