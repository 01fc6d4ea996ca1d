// The growth chart model drawn as SVG: tinted grade regions between the
// curves, the curves with their labels, the axes, the saved visits as a
// line and the child's point. Every text is a text node: nothing is parsed
// as markup.
import type { ChartModel, ChartPoint, Curve } from './core.js';

const NS = 'http://www.w3.org/2000/svg';
// Rose beyond 2 s.d., pale amber between 1 and 2, pale blue about the mean:
// the tints of the desktop program's chart, bottom to top.
const REGION_TINTS = ['#fce2e2', '#ffeec8', '#e0ecfc', '#e0ecfc', '#ffeec8', '#fce2e2'];

const M = { left: 52, right: 58, top: 16, bottom: 44 };

// The drawing's size in its own units, from the width it gets on screen: on
// a desktop 640 wide, drawn smaller; on a phone as wide as the screen and
// taller, so that its texts stay as large as the page's small print rather
// than shrinking with the whole drawing.
function drawingSize(width: number): { W: number; H: number } {
  const W = Math.round(Math.min(640, Math.max(320, width || 640)));
  return { W, H: W >= 600 ? 420 : Math.max(300, Math.round(W * 0.85)) };
}

function el<K extends keyof SVGElementTagNameMap>(name: K, attrs: Record<string, string | number>,
                                                  parent?: Element): SVGElementTagNameMap[K] {
  const e = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  parent?.appendChild(e);
  return e;
}

function text(parent: Element, x: number, y: number, words: string, attrs: Record<string, string | number> = {}) {
  const t = el('text', { x, y, ...attrs }, parent);
  t.textContent = words;
  return t;
}

// The parents' target height at the chart's right edge: its range as a
// bar, the target as a tick, named as the core names it.
function drawTarget(svg: SVGSVGElement, t: NonNullable<ChartModel['target']>, right: number, py: (y: number) => number) {
  const g = el('g', { class: 'chart-target' }, svg);
  const x = right - 6;
  el('line', { x1: x, x2: x, y1: py(t.high), y2: py(t.low) }, g);
  for (const y of [t.high, t.low]) el('line', { x1: x - 4, x2: x + 4, y1: py(y), y2: py(y) }, g);
  el('line', { x1: x - 9, x2: x + 6, y1: py(t.y), y2: py(t.y), class: 'mark' }, g);
  text(g, x - 8, py(t.high) - 5, t.label, { 'text-anchor': 'end', class: 'chart-label' });
  el('title', {}, g).textContent = t.label;
}

// The core's spreading of the curves' names (Core.spreadLabels).
export type SpreadLabels = (labels: { wanted: number; height: number }[], low: number, high: number, gap: number) => number[];

// The chart drawn in `box` (in place of what it held); `width` is its width
// on screen, in CSS pixels.
export function drawChart(box: Element, model: ChartModel, width: number, spread: SpreadLabels): SVGSVGElement {
  const { W, H } = drawingSize(width);
  const svg = el('svg', { viewBox: `0 0 ${W} ${H}`, role: 'img', class: W < 600 ? 'chart narrow' : 'chart' });
  box.replaceChildren(svg);
  const title = el('title', {}, svg);
  if (model.note) {
    title.textContent = `${model.title}：${model.note}`;
    text(svg, W / 2, H / 2, model.note, { 'text-anchor': 'middle', class: 'chart-note' });
    return svg;
  }
  const px = (x: number) => M.left + ((x - model.x.min) / (model.x.max - model.x.min)) * (W - M.left - M.right);
  const py = (y: number) => H - M.bottom - ((y - model.y.min) / (model.y.max - model.y.min)) * (H - M.top - M.bottom);
  const path = (c: Curve) => {
    let d = '';
    for (let i = 0; i + 1 < c.points.length; i += 2) d += `${i ? 'L' : 'M'}${px(c.points[i]).toFixed(1)},${py(c.points[i + 1]).toFixed(1)}`;
    return d;
  };
  const clip = el('clipPath', { id: `plot-${model.measure}` }, el('defs', {}, svg));
  el('rect', { x: M.left, y: M.top, width: W - M.left - M.right, height: H - M.top - M.bottom }, clip);
  const plot = el('g', { 'clip-path': `url(#plot-${model.measure})` }, svg);

  // Regions: between two curves, or a curve and the plot's edge.
  const byColumn = new Map(model.curves.map((c) => [c.column, c]));
  const edge = (column: number, forwards: boolean): number[] => {
    const c = byColumn.get(column === 0 ? 1 : column === 6 ? 5 : column)!;
    const out: number[] = [];
    for (let i = 0; i + 1 < c.points.length; i += 2) {
      const y = column === 0 ? model.y.min : column === 6 ? model.y.max : c.points[i + 1];
      out.push(px(c.points[i]), py(y));
    }
    if (!forwards) {
      const back: number[] = [];
      for (let i = out.length - 2; i >= 0; i -= 2) back.push(out[i], out[i + 1]);
      return back;
    }
    return out;
  };
  model.regions.forEach((r, i) => {
    const ring = [...edge(r.lower, true), ...edge(r.upper, false)];
    let d = '';
    for (let k = 0; k + 1 < ring.length; k += 2) d += `${k ? 'L' : 'M'}${ring[k].toFixed(1)},${ring[k + 1].toFixed(1)}`;
    el('path', { d: d + 'Z', fill: REGION_TINTS[i], stroke: 'none' }, plot);
  });

  // Grid lines and axes.
  const axes = el('g', { class: 'chart-axes' }, svg);
  // Labels that would run into the one to their right are left off (on a
  // phone the first months crowd the first year); the right-hand ones, the
  // whole years, stay.
  const size = W < 600 ? 14 : 13;
  const wide = (words: string) => [...words].reduce((w, ch) => w + (ch.codePointAt(0)! > 0x2e80 ? 1 : 0.6), 0) * size;
  let free = Infinity;
  for (const [v, label] of [...model.x.ticks].reverse()) {
    el('line', { x1: px(v), x2: px(v), y1: H - M.bottom, y2: H - M.bottom + (label ? 6 : 3) }, axes);
    if (!label || px(v) + wide(label) / 2 + 2 > free) continue;
    text(axes, px(v), H - M.bottom + 18, label, { 'text-anchor': 'middle' });
    free = px(v) - wide(label) / 2;
  }
  for (const [v, label] of model.y.ticks) {
    el('line', { x1: M.left - (label ? 6 : 3), x2: M.left, y1: py(v), y2: py(v) }, axes);
    if (label) {
      el('line', { x1: M.left, x2: W - M.right, y1: py(v), y2: py(v), class: 'chart-grid' }, plot);
      text(axes, M.left - 8, py(v) + 4, label, { 'text-anchor': 'end' });
    }
  }
  el('rect', { x: M.left, y: M.top, width: W - M.left - M.right, height: H - M.top - M.bottom, class: 'chart-frame' }, axes);
  text(axes, (M.left + W - M.right) / 2, H - 6, model.x.title, { 'text-anchor': 'middle' });
  text(axes, 14, M.top + (H - M.top - M.bottom) / 2, model.y.title,
       { 'text-anchor': 'middle', transform: `rotate(-90 14 ${M.top + (H - M.top - M.bottom) / 2})` });

  for (const c of model.outerCurves) el('path', { d: path(c), class: 'chart-curve outer' }, plot);
  // Each curve named beside the right edge, level with where it meets the
  // edge (its last point at or before it), then moved apart as the
  // desktop's chart moves them, by the core's rule, so that none touches
  // another: their size is known now that the drawing is on the page.
  const names: { label: SVGTextElement; wanted: number }[] = [];
  for (const c of model.curves) {
    el('path', { d: path(c), class: c.column === 3 ? 'chart-curve mean' : 'chart-curve' }, plot);
    let end = -1;
    for (let i = 0; i + 1 < c.points.length; i += 2) if (c.points[i] <= model.x.max + 1e-9) end = i;
    if (end < 0) continue;
    const wanted = py(c.points[end + 1]);
    if (wanted >= M.top && wanted <= H - M.bottom)
      names.push({ wanted, label: text(svg, W - M.right + 4, wanted,
                                       c.label || ['', '-2s.d.', '-1s.d.', '均值', '+1s.d.', '+2s.d.'][c.column] || '',
                                       { class: 'chart-label' }) });
  }
  const boxes = names.map((n) => n.label.getBBox());
  const tallest = Math.max(0, ...boxes.map((b) => b.height));
  // A name may stand half its height beyond the plot's top or bottom, level
  // with a curve that ends on the edge.
  const middles = spread(names.map((n, i) => ({ wanted: n.wanted, height: boxes[i].height })),
                         M.top - tallest / 2, H - M.bottom + tallest / 2, 1);
  names.forEach((n, i) => {
    // The text's baseline, so that its box's middle is where it was put.
    const middleBelowBaseline = boxes[i].y + boxes[i].height / 2 - n.wanted;
    n.label.setAttribute('y', (middles[i] - middleBelowBaseline).toFixed(1));
  });

  // The saved visits as a line, a fall of two grades marked; then the child.
  const points: ChartPoint[] = [...model.visits];
  if (model.child) points.push(model.child);
  points.sort((a, b) => a.x - b.x);
  for (let i = 1; i < points.length; ++i)
    el('line', { x1: px(points[i - 1].x), y1: py(points[i - 1].y), x2: px(points[i].x), y2: py(points[i].y),
                 class: points[i].fell ? 'chart-visits fell' : 'chart-visits' }, plot);
  for (const v of model.visits) {
    const dot = el('circle', { cx: px(v.x), cy: py(v.y), r: 4, class: 'chart-visit' }, plot);
    el('title', {}, dot).textContent = `${v.date}：${v.value}，${v.grade.word}`;
  }
  if (model.child) {
    const c = model.child;
    const dot = el('circle', { cx: px(c.x), cy: py(c.y), r: 6, fill: c.grade.colour, class: 'chart-child' }, plot);
    el('title', {}, dot).textContent = `${c.value}，${c.grade.word}`;
  }
  if (model.target) drawTarget(svg, model.target, W - M.right, py);
  title.textContent = `${model.title}的生长曲线` + (model.child ? `，测量值 ${model.child.value}，${model.child.grade.word}` : '');
  return svg;
}
