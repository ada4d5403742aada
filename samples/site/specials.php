<?php
// Today's specials: one list per weekday, kept here so the shop can edit it without a database.
$specials = array(
    'Monday'    => array('Cheese & onion bloomer', 'Apple turnover'),
    'Tuesday'   => array('Dark rye', 'Cinnamon swirl'),
    'Wednesday' => array('Olive fougasse', 'Lemon tart'),
    'Thursday'  => array('Seeded spelt', 'Bakewell slice'),
    'Friday'    => array('Challah', 'Eccles cake'),
    'Saturday'  => array('Harbour sourdough', 'Pain au chocolat', 'Strawberry tart'),
);
$today = date('l');
$items = isset($specials[$today]) ? $specials[$today] : array();
$first = count($items) > 0 ? $items[0] : '';
$url = 'order.asp?item=' . urlencode($first);
$img = (date('G') < 11) ? 'croissant.jpg' : 'loaf.jpg';
?>
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
<title>Today's specials (<?php echo htmlspecialchars($today); ?>) - Harbour Street Bakery</title>
<link rel="stylesheet" type="text/css" href="css/site.css">
</head>
<body>
<div id="page">

<div id="header">
  <a href="index.html"><img src="images/logo.gif" width="160" height="48" alt="Harbour Street Bakery" border="0"></a>
  <p class="tagline">Baking on Harbour Street since 1952</p>
</div>

<ul id="nav">
  <li><a href="index.html">Home</a></li>
  <li><a href="about.html">About us</a></li>
  <li><a href="menu/index.html">Our bread &amp; cakes</a></li>
  <li class="current"><a href="specials.php">Today's specials</a></li>
  <li><a href="news/index.html">News</a></li>
  <li><a href="order.asp">Order online</a></li>
  <li><a href="contact.html">Contact</a></li>
</ul>

<div id="content">
<h1>Specials for <?php echo $today; ?></h1>
<p><img src="images/<?php echo $img; ?>" width="120" height="90" alt="Fresh today" align="right"></p>
<?php if (count($items) == 0) { ?>
  <p class="closed">We are closed on Sundays after noon &ndash; no specials today.</p>
<?php } else { ?>
  <ul>
  <?php foreach ($items as $i => $name): ?>
    <li<?php if ($i == 0) echo ' class="today"'; ?>><?php echo htmlspecialchars($name); ?></li>
  <?php endforeach; ?>
  </ul>
  <p><a href="<?php echo $url; ?>" title="Order <?php echo htmlspecialchars($first); ?>">Order the first special online</a></p>
<?php } ?>
<?php
  // Show the warm-from-the-oven note only before 11 o'clock.
  if (date('G') < 11) {
      echo "<p><b>Still warm:</b> the morning bake came out at 6.</p>\n";
  }
?>
<p>Specials change every day; see the full <a href="menu/index.html">price list</a>.</p>
</div>

<?php include 'includes/footer.html'; ?>

</div>
</body>
</html>
