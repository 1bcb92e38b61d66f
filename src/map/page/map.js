// The map page. Everything from the program arrives as JSON values through
// the web channel and is drawn on a canvas or set as text content: no text
// of a billboard is ever parsed as HTML or script.
'use strict';

var map = null;
var bridge = null;
var board = null;  // the marker layer
var tip = null;
var crossH = null, crossV = null;
var home = null;  // the start view, where the pan control's reset goes
var panControl = null;
var outline = null;  // the province outlines, on the map while no tile answers
// How captions look (the program's MapVer and label colours).
var look = {classic: false, labelText: '#000000', labelBack: '#ffffff'};

var kStates = ['S01', 'S02', 'S03', 'S04'];
var kColours = {S01: '#2e9d4c', S02: '#d64541', S03: '#e6a700', S04: '#2e9d4c'};

// All markers on one canvas, redrawn on every move: 20,000 points cost a few
// milliseconds, where one DOM element per marker would cost seconds.
var MarkerCanvas = L.Layer.extend({
  initialize: function () {
    this._markers = [];   // [id, lat, lng, state, caption]
    this._points = null;  // container points of the last drawing
    this._located = 0;
    this._labels = [];  // the classic page's caption elements, reused
  },
  onAdd: function (m) {
    this._canvas = L.DomUtil.create('canvas', 'korvan-markers');
    this._canvas.style.position = 'absolute';
    this._canvas.style.left = '0';
    this._canvas.style.top = '0';
    this._canvas.style.zIndex = 450;
    this._canvas.style.pointerEvents = 'none';
    m.getContainer().appendChild(this._canvas);
    this._labelPane = L.DomUtil.create('div', 'korvan-labels', m.getContainer());
    m.on('move zoom resize viewreset zoomend moveend', this._redraw, this);
    this._redraw();
  },
  onRemove: function (m) {
    m.off('move zoom resize viewreset zoomend moveend', this._redraw, this);
    L.DomUtil.remove(this._canvas);
    L.DomUtil.remove(this._labelPane);
    this._labels = [];
  },
  setMarkers: function (list) {
    this._markers = list;
    this._redraw();
  },
  moveMarker: function (index, latlng) {
    this._markers[index][1] = latlng.lat;
    this._markers[index][2] = latlng.lng;
    this._redraw();
  },
  setLocated: function (id) {
    this._located = id;
    this._redraw();
  },
  _redraw: function () {
    if (!this._map) return;
    var size = this._map.getSize();
    var ratio = window.devicePixelRatio || 1;
    var c = this._canvas;
    if (c.width !== size.x * ratio || c.height !== size.y * ratio) {
      c.width = size.x * ratio;
      c.height = size.y * ratio;
      c.style.width = size.x + 'px';
      c.style.height = size.y + 'px';
    }
    var ctx = c.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, size.x, size.y);
    var n = this._markers.length;
    var xs = new Float32Array(n), ys = new Float32Array(n);
    var inView = 0;
    for (var i = 0; i < n; ++i) {
      var mk = this._markers[i];
      var p = this._map.latLngToContainerPoint([mk[1], mk[2]]);
      xs[i] = p.x;
      ys[i] = p.y;
      if (p.x < -8 || p.y < -8 || p.x > size.x + 8 || p.y > size.y + 8) continue;
      ++inView;
      drawMarker(ctx, p.x, p.y, mk[3]);
    }
    this._points = {x: xs, y: ys};
    // Captions only when they can be read: few markers in view, close zoom.
    var captions = inView > 0 && inView <= 400 && this._map.getZoom() >= 15;
    var labelled = 0;
    if (captions && look.classic) {
      for (var l = 0; l < n; ++l) {
        var text = this._markers[l][4];
        if (!text || xs[l] < -8 || ys[l] < -8 || xs[l] > size.x || ys[l] > size.y) continue;
        this._placeLabel(labelled++, text, xs[l] + 9, ys[l] - 10);
      }
    } else if (captions) {
      ctx.font = '12px sans-serif';
      ctx.textBaseline = 'middle';
      for (var j = 0; j < n; ++j) {
        var cap = this._markers[j][4];
        if (!cap || xs[j] < -8 || ys[j] < -8 || xs[j] > size.x || ys[j] > size.y) continue;
        var w = ctx.measureText(cap).width;
        ctx.fillStyle = 'rgba(255,255,255,0.85)';
        ctx.fillRect(xs[j] + 9, ys[j] - 8, w + 6, 16);
        ctx.fillStyle = '#222';
        ctx.fillText(cap, xs[j] + 12, ys[j]);
      }
    }
    for (var h = labelled; h < this._labels.length; ++h) this._labels[h].style.display = 'none';
    if (this._located) {
      var k = this.indexOf(this._located);
      if (k >= 0) {
        ctx.strokeStyle = '#0050ff';
        ctx.lineWidth = 3;
        ctx.beginPath();
        ctx.arc(xs[k], ys[k], 14, 0, 2 * Math.PI);
        ctx.stroke();
      }
    }
  },
  // The classic page's caption: an element set as text, reused across redraws
  // so that panning does not create thousands of elements.
  _placeLabel: function (index, text, x, y) {
    var label = this._labels[index];
    if (!label) {
      label = L.DomUtil.create('div', 'korvan-label', this._labelPane);
      this._labels.push(label);
    }
    if (label.textContent !== text) label.textContent = text;
    label.style.left = Math.round(x) + 'px';
    label.style.top = Math.round(y) + 'px';
    label.style.display = 'block';
  },
  indexOf: function (id) {
    for (var i = 0; i < this._markers.length; ++i)
      if (this._markers[i][0] === id) return i;
    return -1;
  },
  // The marker nearest to a container point within 8 pixels; -1 when none.
  hit: function (x, y) {
    if (!this._points) return -1;
    var best = -1, bestD = 64;
    var xs = this._points.x, ys = this._points.y;
    for (var i = 0; i < xs.length; ++i) {
      var dx = xs[i] - x, dy = ys[i] - y;
      var d = dx * dx + dy * dy;
      if (d <= bestD) {
        bestD = d;
        best = i;
      }
    }
    return best;
  }
});

function drawMarker(ctx, x, y, state) {
  ctx.beginPath();
  ctx.arc(x, y, 6, 0, 2 * Math.PI);
  ctx.fillStyle = kColours[state] || kColours.S01;
  ctx.fill();
  if (state === 'S04') {  // half free, half publishing
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.arc(x, y, 6, -Math.PI / 2, Math.PI / 2);
    ctx.closePath();
    ctx.fillStyle = kColours.S02;
    ctx.fill();
  }
  ctx.beginPath();
  ctx.arc(x, y, 6, 0, 2 * Math.PI);
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = '#ffffff';
  ctx.stroke();
}

function legend() {
  var control = L.control({position: 'bottomleft'});
  control.onAdd = function () {
    var div = L.DomUtil.create('div', 'korvan-legend');
    var items = [['S01', '空闲'], ['S02', '发布中'], ['S03', '预定'], ['S04', '部分空闲']];
    items.forEach(function (item) {
      var row = document.createElement('div');
      var dot = document.createElement('i');
      dot.style.background = item[0] === 'S04'
          ? 'linear-gradient(90deg, ' + kColours.S01 + ' 50%, ' + kColours.S02 + ' 50%)'
          : kColours[item[0]];
      row.appendChild(dot);
      row.appendChild(document.createTextNode(item[1]));
      div.appendChild(row);
    });
    return div;
  };
  return control;
}

// The classic page's pan control: back to the start view, or half the map's
// height up or down, half its width left or right.
function pan() {
  var control = L.control({position: 'topleft'});
  control.onAdd = function () {
    var div = L.DomUtil.create('div', 'korvan-pan leaflet-bar');
    var buttons = [['up', '\u25B2', '向上平移', function (s) { return [0, -s.y / 2]; }],
                   ['left', '\u25C0', '向左平移', function (s) { return [-s.x / 2, 0]; }],
                   ['reset', '\u25CF', '回到启动地图', null],
                   ['right', '\u25B6', '向右平移', function (s) { return [s.x / 2, 0]; }],
                   ['down', '\u25BC', '向下平移', function (s) { return [0, s.y / 2]; }]];
    buttons.forEach(function (b) {
      var a = L.DomUtil.create('a', 'korvan-pan-' + b[0], div);
      a.href = '#';
      a.textContent = b[1];
      a.title = b[2];
      L.DomEvent.disableClickPropagation(a);
      L.DomEvent.on(a, 'click', function (e) {
        L.DomEvent.preventDefault(e);
        if (b[3])
          map.panBy(b[3](map.getSize()));
        else
          map.setView([home.lat, home.lon], home.zoom);
      });
    });
    return div;
  };
  return control;
}

// One ring of the outline data: pairs of characters, each a zigzag-coded
// step from the previous point in 1/1024 degree, starting at the offset.
function decodeRing(text, offset) {
  var ring = [];
  var x = offset[0], y = offset[1];
  for (var i = 0; i + 1 < text.length; i += 2) {
    var dx = text.charCodeAt(i) - 64, dy = text.charCodeAt(i + 1) - 64;
    x += (dx >> 1) ^ -(dx & 1);
    y += (dy >> 1) ^ -(dy & 1);
    ring.push([x / 1024, y / 1024]);
  }
  return ring;
}

function outlineLayer() {
  var features = kChinaOutline.features.map(function (f) {
    var g = f.geometry;
    var rings = function (list, offsets) {
      return list.map(function (r, i) { return decodeRing(r, offsets[i]); });
    };
    var coordinates = g.type === 'Polygon'
        ? rings(g.coordinates, g.encodeOffsets)
        : g.coordinates.map(function (p, j) { return rings(p, g.encodeOffsets[j]); });
    return {type: 'Feature', properties: f.properties,
            geometry: {type: g.type, coordinates: coordinates}};
  });
  map.createPane('outline').style.zIndex = 250;  // above tiles, under markers
  return L.geoJSON({type: 'FeatureCollection', features: features},
                   {pane: 'outline', interactive: false,
                    style: {color: '#9aa5b1', weight: 1, fillColor: '#fbfaf5', fillOpacity: 1}});
}

// Without an answering tile server the markers stand on China's provinces.
function showOutline(on) {
  if (typeof kChinaOutline === 'undefined') return;
  if (on && !outline) outline = outlineLayer();
  if (!outline) return;
  if (on) outline.addTo(map); else outline.remove();
}

// Only well-formed colours reach the style sheet.
function colour(value, fallback) {
  return /^#[0-9a-fA-F]{6}$/.test(value) ? value : fallback;
}

function applyLook(value) {
  look = {classic: !!value.classic, labelText: colour(value.labelText, '#000000'),
          labelBack: colour(value.labelBack, '#ffffff')};
  var root = map.getContainer();
  root.style.setProperty('--korvan-label-text', look.labelText);
  root.style.setProperty('--korvan-label-back', look.labelBack);
  root.classList.toggle('korvan-classic', look.classic);
  if (look.classic && !panControl) {
    panControl = pan();
    panControl.addTo(map);
  } else if (!look.classic && panControl) {
    panControl.remove();
    panControl = null;
  }
  board._redraw();
}

function placeCross() {
  var size = map.getSize();
  crossH.style.left = '0px';
  crossH.style.top = Math.round(size.y / 2) + 'px';
  crossH.style.width = size.x + 'px';
  crossH.style.height = '1px';
  crossV.style.left = Math.round(size.x / 2) + 'px';
  crossV.style.top = '0px';
  crossV.style.width = '1px';
  crossV.style.height = size.y + 'px';
}

function reportView() {
  var c = map.getCenter();
  bridge.viewChanged(c.lng, c.lat, map.getZoom());
}

function configure(config) {
  home = {lon: config.lon, lat: config.lat, zoom: config.zoom};
  map = L.map('map', {zoomControl: true, attributionControl: true, preferCanvas: true})
            .setView([config.lat, config.lon], config.zoom);
  if (config.tileUrl) {
    var tiles = L.tileLayer(config.tileUrl, {maxZoom: 19});
    var answered = false;
    tiles.on('tileload', function () {
      answered = true;
      showOutline(false);
    });
    tiles.on('tileerror', function () { if (!answered) showOutline(true); });
    tiles.addTo(map);
  } else {
    showOutline(true);
  }
  // The attribution as plain text (Leaflet would take it as HTML).
  if (config.attribution) {
    var span = document.createElement('span');
    span.textContent = config.attribution;
    map.attributionControl.setPrefix(false);
    map.attributionControl.addAttribution(span.innerHTML);
  }
  legend().addTo(map);
  board = new MarkerCanvas();
  board.addTo(map);
  tip = L.DomUtil.create('div', 'korvan-tip', map.getContainer());
  crossH = L.DomUtil.create('div', 'korvan-cross', map.getContainer());
  crossV = L.DomUtil.create('div', 'korvan-cross', map.getContainer());
  map.on('resize', placeCross);
  map.on('moveend', reportView);
  map.on('mousemove', function (e) {
    var i = board.hit(e.containerPoint.x, e.containerPoint.y);
    var cap = i >= 0 ? board._markers[i][4] : '';
    if (!cap) {
      tip.style.display = 'none';
      map.getContainer().style.cursor = i >= 0 ? 'pointer' : '';
      return;
    }
    tip.textContent = cap;
    tip.style.left = (e.containerPoint.x + 12) + 'px';
    tip.style.top = (e.containerPoint.y - 24) + 'px';
    tip.style.display = 'block';
    map.getContainer().style.cursor = 'pointer';
  });
  // A marker dragged more than a few pixels is offered to the program as
  // the board's new position; the map does not pan meanwhile.
  var drag = null;
  var dragged = false;  // the click that ends a drag is not a click
  map.on('mousedown', function (e) {
    if (e.originalEvent.button !== 0) return;
    var i = board.hit(e.containerPoint.x, e.containerPoint.y);
    if (i < 0) return;
    drag = {index: i, x: e.containerPoint.x, y: e.containerPoint.y, moved: false};
    map.dragging.disable();
  });
  map.on('mousemove', function (e) {
    if (!drag) return;
    if (!drag.moved && Math.abs(e.containerPoint.x - drag.x) + Math.abs(e.containerPoint.y - drag.y) < 5)
      return;
    drag.moved = true;
    board.moveMarker(drag.index, e.latlng);
  });
  map.on('mouseup', function (e) {
    if (!drag) return;
    map.dragging.enable();
    var done = drag;
    drag = null;
    if (!done.moved) return;
    dragged = true;
    setTimeout(function () { dragged = false; }, 0);
    var mk = board._markers[done.index];
    bridge.markerDragged(mk[0], e.latlng.lng, e.latlng.lat);
  });
  map.on('click', function (e) {
    if (dragged) return;
    var i = board.hit(e.containerPoint.x, e.containerPoint.y);
    if (i >= 0)
      bridge.markerClicked(board._markers[i][0], Math.round(e.containerPoint.x),
                           Math.round(e.containerPoint.y));
    else
      bridge.mapClicked(e.latlng.lng, e.latlng.lat);
  });
  reportView();
}

function setMarkers(list) {
  board.setMarkers(list);
  // Reported once the canvas has been painted.
  requestAnimationFrame(function () { bridge.markersShown(list.length); });
}

new QWebChannel(qt.webChannelTransport, function (channel) {
  bridge = channel.objects.bridge;
  bridge.configured.connect(configure);
  bridge.lookChanged.connect(applyLook);
  bridge.markersChanged.connect(setMarkers);
  bridge.centreRequested.connect(function (lon, lat, zoom) {
    if (zoom > 0) map.setView([lat, lon], zoom); else map.panTo([lat, lon]);
  });
  bridge.locatedChanged.connect(function (id) { board.setLocated(id); });
  bridge.crosshairChanged.connect(function (on) {
    placeCross();
    crossH.style.display = crossV.style.display = on ? 'block' : 'none';
  });
  bridge.pageReady();
});
