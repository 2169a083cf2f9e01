// The interactive chart of a day page: the day's records (SKYFLAG_DAY, from the page's data script) drawn with
// dygraphs. Every quantity is a series that can be shown or hidden; the limits of long records are dashed series,
// hidden at first; minutes whose worst flag is a failure are marked in its colour over the whole height and in a
// strip along the bottom; night is shaded. Drag to zoom, double-click to reset; the values under the mouse are
// listed beside the chart, and under them each test that failed at that minute, with the limit it crossed (the
// tests, their codes' meanings and their limits' names come with the data, from the engine's table of flags). The
// episodes of the findings on the day are framed, labelled by their rank in the report's findings.
(function () {
  "use strict";
  var day = window.SKYFLAG_DAY;
  var chartDiv = document.getElementById("day-chart");
  if (!day || !chartDiv || typeof Dygraph === "undefined") {
    return;
  }

  function clock(hours) {
    var minutes = Math.round(hours * 60);
    var wrapped = ((minutes % 1440) + 1440) % 1440;
    var h = Math.floor(wrapped / 60), m = wrapped % 60;
    return (h < 10 ? "0" : "") + h + ":" + (m < 10 ? "0" : "") + m;
  }

  function moment(hours) {
    var text = clock(hours) + " " + day.timeName;
    if (day.columnShift !== null) {
      text += " (" + clock(hours + day.columnShift) + " " + day.columnName + ")";
    }
    return text;
  }

  // The tests that failed at a minute (a row of the data), each with the colour of its category.
  var flagsOfRow = {};
  day.flags.forEach(function (mark) { flagsOfRow[mark[2]] = mark[3]; });
  var flagsDiv = document.getElementById("day-chart-flags");
  var hint = "Hold the mouse over the chart: the tests that failed at that minute are listed here.";

  function failure(set) {
    var test = day.tests[set[0]], code = test.codes[String(set[1])];
    var item = document.createElement("li");
    var key = document.createElement("span");
    key.className = "key";
    key.style.background = day.categories[code[1]].colour;
    key.title = day.categories[code[1]].name;
    item.appendChild(key);
    var limit = code[2] ? ", limit " + code[2] + (set[2] === null ? "" : " = " + set[2]) : "";
    item.appendChild(document.createTextNode(test.flag + "=" + set[1] + " " + test.test + ": " + code[0] + limit));
    return item;
  }

  function showFlags(row) {
    if (!flagsDiv) {
      return;
    }
    flagsDiv.textContent = "";
    var head = document.createElement("p");
    var set = row >= 0 ? flagsOfRow[row] : undefined;
    head.textContent = row < 0 ? hint : set ? "Failed at " + moment(day.rows[row][0]) + ":" :
      "No test failed at " + moment(day.rows[row][0]) + ".";
    flagsDiv.appendChild(head);
    if (set) {
      var list = document.createElement("ul");
      set.forEach(function (s) { list.appendChild(failure(s)); });
      flagsDiv.appendChild(list);
    }
  }
  showFlags(-1);

  // Ticks every 1, 2, 5, 10, 15 or 30 minutes, or 1, 2, 3 or 6 hours: as close as fit in the width.
  function ticker(low, high, pixels) {
    var steps = [1, 2, 5, 10, 15, 30, 60, 120, 180, 360];
    var most = Math.max(2, Math.floor(pixels / 70));
    var span = (high - low) * 60;
    var step = steps[steps.length - 1];
    for (var i = 0; i < steps.length; i++) {
      if (span / steps[i] <= most) {
        step = steps[i];
        break;
      }
    }
    var ticks = [];
    for (var minute = Math.ceil(low * 60 / step) * step; minute <= high * 60 + 1e-9; minute += step) {
      ticks.push({v: minute / 60, label: clock(minute / 60)});
    }
    return ticks;
  }

  var rightShown = false;  // a series of the right axis is shown
  function rightLabel(value) {
    return rightShown ? String(Math.round(value * 1000) / 1000) : "";
  }

  var labels = ["time"].concat(day.series.map(function (s) { return s.name; }));
  var seriesOptions = {};
  day.series.forEach(function (s) {
    seriesOptions[s.name] = {
      axis: s.axis,
      color: s.colour,
      strokeWidth: s.limit ? 1.2 : 1.5,
      strokePattern: s.limit ? Dygraph.DASHED_LINE : null
    };
  });

  function underlay(context, area, graph) {
    var xOf = function (hours) { return graph.toDomXCoord(hours); };
    context.save();
    context.fillStyle = "rgba(0, 0, 0, 0.06)";
    day.night.forEach(function (span) {
      context.fillRect(xOf(span[0]), area.y, xOf(span[1]) - xOf(span[0]), area.h);
    });
    var width = Math.max(1, xOf(day.step / 60) - xOf(0));
    day.flags.forEach(function (mark) {
      var colour = day.categories[mark[1]].colour;
      var x = xOf(mark[0]) - width / 2;
      context.globalAlpha = 0.12;
      context.fillStyle = colour;
      context.fillRect(x, area.y, width, area.h);
      context.globalAlpha = 1.0;
      context.fillRect(x, area.y + area.h - 8, width, 8);
    });
    // The episodes of the day's findings: framed with a dashed line, a band along the top, labelled by rank.
    context.globalAlpha = 1.0;
    context.setLineDash([5, 3]);
    context.strokeStyle = "rgba(0, 0, 0, 0.75)";
    context.font = "bold 12px sans-serif";
    day.episodes.forEach(function (episode) {
      var left = xOf(episode[0]), right = xOf(episode[1]), top = area.y + 1 + 16 * episode[3];
      context.strokeRect(left, area.y + 1, right - left, area.h - 2);
      context.fillStyle = "rgba(0, 0, 0, 0.18)";
      context.fillRect(left, top, right - left, 16);
      context.fillStyle = "black";
      context.fillText(episode[2].split(" ")[0], left + 3, top + 12);  // neighbours' labels in rows apart
    });
    context.restore();
  }

  var chart = new Dygraph(chartDiv, day.rows, {
    labels: labels,
    series: seriesOptions,
    visibility: day.series.map(function (s) { return s.visible; }),
    labelsDiv: document.getElementById("day-chart-values"),
    labelsSeparateLines: true,
    legend: "always",
    xlabel: "time of day (" + day.timeName + ")",
    ylabel: "irradiance (W/m²)",
    connectSeparatedPoints: false,
    dateWindow: [0, 24],
    axes: {
      x: {valueFormatter: moment, ticker: ticker, axisLabelFormatter: clock},
      y2: {independentTicks: true, drawGrid: false, drawAxis: true, axisLabelFormatter: rightLabel,
           axisLineColor: "transparent"}
    },
    underlayCallback: underlay,
    highlightCallback: function (event, x, points, row) { showFlags(row); },
    unhighlightCallback: function () { showFlags(-1); }
  });
  window.skyflagDayChart = chart;
  // A double-click resets the zoom to the whole day, not to the span of its records.
  chartDiv.addEventListener("dblclick", function () { chart.updateOptions({dateWindow: [0, 24]}); });

  // The right axis shows its numbers while a series on it is shown. Its room is kept while none is, so that the
  // plot area never changes width: dygraphs clips its drawing to the plot area it was first given, and a narrower
  // one would leave the old curves in the strip beside it.
  function showSeries(index, shown) {
    chart.setVisibility(index, shown);
    rightShown = day.series.some(function (s, i) { return s.axis === "y2" && chart.visibility()[i]; });
    chart.updateOptions({y2label: rightShown ? "temperature (K) and others" : null,
                         axes: {y2: {axisLineColor: rightShown ? "black" : "transparent"}}});
  }

  // A check box per series, in groups: quantities, temperatures, limits.
  var boxes = document.getElementById("day-chart-series");
  day.groups.forEach(function (group) {
    var fieldset = document.createElement("fieldset");
    var legend = document.createElement("legend");
    legend.textContent = group.name;
    fieldset.appendChild(legend);
    group.members.forEach(function (index) {
      var s = day.series[index];
      var label = document.createElement("label");
      var box = document.createElement("input");
      box.type = "checkbox";
      box.checked = s.visible;
      box.addEventListener("change", function () { showSeries(index, box.checked); });
      var key = document.createElement("span");
      key.className = s.limit ? "swatch dashed" : "swatch";
      key.style.borderColor = s.colour;
      label.appendChild(box);
      label.appendChild(key);
      label.appendChild(document.createTextNode(s.label));
      label.title = s.name;
      fieldset.appendChild(label);
    });
    boxes.appendChild(fieldset);
  });
}());
